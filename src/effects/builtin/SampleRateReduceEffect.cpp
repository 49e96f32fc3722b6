/*
 * Turns the input into a staircase in place, one channel after the other. The factor is read once
 * per block, while the held value and countdown are stored back after the loop, so a hold carries
 * on across block borders.
 */
#include "effects/builtin/SampleRateReduceEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>

namespace ovra
{
int SampleRateReduceEffect::getType() const
{
    return static_cast<int>(EffectType::sampleRateReduce);
}

void SampleRateReduceEffect::clearState() noexcept
{
    mHeld = {};
    mCountdown = {};
}

void SampleRateReduceEffect::process(juce::AudioBuffer<float>& buffer, int numSamples,
                                     const EffectTransportInfo*, const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n <= 0)
        return;
    updateSmoothingTargets();
    const float factor = std::max(smoother(downsampleParam).skip(n), 1.0f);
    const int channels = std::min(buffer.getNumChannels(), 2);
    if (channels == 0)
        return;
    for (int c = 0; c < channels; ++c)
    {
        float held = mHeld[static_cast<size_t>(c)];
        float countdown = std::min(factor, mCountdown[static_cast<size_t>(c)]);
        float* x = buffer.getWritePointer(c);
        for (int i = 0; i < n; ++i)
        {
            if (countdown <= 0.0f)
            {
                held = x[i];
                // Adding to the countdown rather than setting it keeps the fraction left over.
                // With factor 2.5 from a cleared state, captures fall on samples 0, 3 and 5: holds
                // of 3 and 2 samples, which average 2.5.
                countdown += factor;
            }
            countdown -= 1.0f;
            x[i] = held;
        }
        // A captured NaN or infinity would be held into the next block.
        zeroIfNonFinite(held);
        mHeld[static_cast<size_t>(c)] = held;
        mCountdown[static_cast<size_t>(c)] = countdown;
    }
}
} // namespace ovra
