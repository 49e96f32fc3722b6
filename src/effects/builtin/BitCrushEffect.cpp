/*
 * Rounds samples to a grid of step 1 / q that holds for the whole block.
 */
#include "effects/builtin/BitCrushEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int BitCrushEffect::getType() const
{
    return static_cast<int>(EffectType::bitCrush);
}

void BitCrushEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                             const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n <= 0)
        return;
    updateSmoothingTargets();
    const float bits = smoother(bitsParam).skip(n);
    const float q = std::max(std::exp2(bits) * 0.5f, 1.0f);
    const float inverse = 1.0f / q;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        float* x = buffer.getWritePointer(c);
        for (int i = 0; i < n; ++i)
        {
            const float clamped = std::clamp(x[i], -1.0f, 1.0f);
            // The outer clamp matters for fractional bits: at 1.8, q is 1.741, so an input of 1
            // rounds to 2 / 1.741 = 1.149 and is cut to 1. At 1.5 it becomes 1 / 1.414 = 0.707.
            x[i] = std::clamp(std::round(clamped * q) * inverse, -1.0f, 1.0f);
        }
    }
}
} // namespace ovra
