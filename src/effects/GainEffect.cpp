/*
 * Multiplies the channels by a linear gain that moves in a straight line over the block, with the
 * gain reached carried to the next call.
 */
#include "effects/GainEffect.h"

#include "effects/EffectType.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int GainEffect::getType() const
{
    return static_cast<int>(EffectType::gain);
}

// A level of -20 dB gives 0.1 and 0 dB gives 1; -100 dB and below is full silence.
float GainEffect::gainOf(float decibels) noexcept
{
    return decibels > -100.0f ? std::pow(10.0f, 0.05f * decibels) : 0.0f;
}

void GainEffect::clearState() noexcept
{
    mCurrentGain = gainOf(getValue(gainParam));
}

void GainEffect::process(juce::AudioBuffer<float>& buffer, int numSamples,
                         const EffectTransportInfo* transport, const float* sidechain) noexcept
{
    (void)transport;
    (void)sidechain;
    const float target = gainOf(getValue(gainParam));
    const int n = std::min(numSamples, buffer.getNumSamples());
    // A buffer marked as cleared stays silent under any gain, so the work is skipped, yet the
    // stored gain still moves to the target.
    if (buffer.getNumChannels() > 0 && n > 0 && !buffer.hasBeenCleared())
    {
        const float start = mCurrentGain;
        const float step = (target - start) / static_cast<float>(n);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float* samples = buffer.getWritePointer(ch);
            if (step == 0.0f)
            {
                if (start != 1.0f)
                    juce::FloatVectorOperations::multiply(samples, start, n);
                continue;
            }
            // From 1.0 to 0.5 over 4 samples the factors are 1, 0.875, 0.75 and 0.625; the next
            // block starts at 0.5.
            for (int k = 0; k < n; ++k)
                samples[k] *= start + static_cast<float>(k) * step;
        }
    }
    mCurrentGain = target;
}
} // namespace ovra
