/*
 * Delays each channel by laying the held samples and the new input end to end in scratch, so the
 * line needs no read or write position.
 */
#include "effects/DryPathDelay.h"

#include <algorithm>

namespace ovra
{
void DryPathDelay::prepare(float* zeroedStorage) noexcept
{
    // A new address is taken as already silent and is not written to, while the same address may
    // still hold signal and goes through clear.
    if (zeroedStorage != mLine)
    {
        mLine = zeroedStorage;
        mHolding = false;
        return;
    }
    clear();
}

void DryPathDelay::clear() noexcept
{
    if (!mHolding || mLine == nullptr)
        return;
    juce::FloatVectorOperations::clear(mLine, storageSize);
    mHolding = false;
}

void DryPathDelay::process(const juce::AudioBuffer<float>& input, int numChannels, int numSamples,
                           int latency, float* const* dryOut, float* scratch) noexcept
{
    const int delay = std::min(latency, maxDelay);
    const int channels = mLine == nullptr ? 0 : std::min({numChannels, maxChannels, input.getNumChannels()});
    const int n = std::max(0, std::min(numSamples, input.getNumSamples()));
    if (delay <= 0 || channels <= 0 || scratch == nullptr)
        return;

    mHolding = true;
    for (int c = 0; c < channels; ++c)
    {
        float* line = lineOf(c);
        juce::FloatVectorOperations::copy(scratch, line, delay);
        if (n > 0)
            juce::FloatVectorOperations::copy(scratch + delay, input.getReadPointer(c), n);
        if (dryOut != nullptr && n > 0)
            juce::FloatVectorOperations::copy(dryOut[c], scratch, n);
        // With a delay of 3, held a b c and input d e, scratch is a b c d e: a b goes out and c d
        // e is kept.
        juce::FloatVectorOperations::copy(line, scratch + n, delay);
    }
}
} // namespace ovra
