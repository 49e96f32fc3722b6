/*
 * Blends the first two channels towards their average by an amount that ramps across the block;
 * further channels stay as they are, and a buffer with fewer than two is left alone.
 */
#include "effects/MonoMakerEffect.h"

#include "effects/EffectType.h"

#include <algorithm>

namespace ovra
{
int MonoMakerEffect::getType() const
{
    return static_cast<int>(EffectType::monoMaker);
}

void MonoMakerEffect::clearState() noexcept
{
    // Starting at the set value avoids a ramp from the old amount after a reset.
    mCurrentAmount = getValue(amountParam);
}

void MonoMakerEffect::process(juce::AudioBuffer<float>& buffer, int numSamples,
                              const EffectTransportInfo* transport, const float* sidechain) noexcept
{
    (void)transport;
    (void)sidechain;
    const float target = getValue(amountParam);
    const int n = std::min(numSamples, buffer.getNumSamples());
    if (n > 0 && buffer.getNumChannels() >= 2)
    {
        buffer.setNotClear();
        float* left = buffer.getWritePointer(0);
        float* right = buffer.getWritePointer(1);
        const float start = mCurrentAmount;
        const float step = (target - start) / static_cast<float>(n);
        for (int k = 0; k < n; ++k)
        {
            const float a = start + static_cast<float>(k) * step;
            const float l = left[k];
            const float r = right[k];
            // With left 0.8, right 0.2 and amount 0.5, the average is 0.5 and the outputs are 0.65
            // and 0.35. At amount 1 both equal the average.
            const float m = (l + r) * 0.5f;
            left[k] = l + (m - l) * a;
            right[k] = r + (m - r) * a;
        }
    }
    mCurrentAmount = target;
}
} // namespace ovra
