/*
 * Scales the half difference of left and right by the width and leaves their half sum alone, so L
 * + R stays the same at each width.
 */
#include "effects/StereoWidthEffect.h"

#include "effects/EffectType.h"

#include <algorithm>

namespace ovra
{
int StereoWidthEffect::getType() const
{
    return static_cast<int>(EffectType::stereoWidth);
}

void StereoWidthEffect::clearState() noexcept
{
    mCurrentWidth = getValue(widthParam);
}

void StereoWidthEffect::process(juce::AudioBuffer<float>& buffer, int numSamples,
                                const EffectTransportInfo* transport, const float* sidechain) noexcept
{
    (void)transport;
    (void)sidechain;
    const float target = getValue(widthParam);
    const int n = std::min(numSamples, buffer.getNumSamples());
    if (n > 0 && buffer.getNumChannels() >= 2)
    {
        buffer.setNotClear();
        float* left = buffer.getWritePointer(0);
        float* right = buffer.getWritePointer(1);
        const float start = mCurrentWidth;
        const float step = (target - start) / static_cast<float>(n);
        for (int k = 0; k < n; ++k)
        {
            // The ramp stops one step short of the target, which the next block starts from: 1 to
            // 2 over n = 4 gives 1, 1.25, 1.5, 1.75.
            const float w = start + static_cast<float>(k) * step;
            const float m = (left[k] + right[k]) * 0.5f;
            const float s = (left[k] - right[k]) * 0.5f * w;
            left[k] = m + s;
            right[k] = m - s;
        }
    }
    // Runs for mono and empty blocks too, so the width then jumps without a ramp.
    mCurrentWidth = target;
}
} // namespace ovra
