#include "effects/DryPathDelay.h"

#include <algorithm>

namespace ovra
{
void DryPathDelay::prepare()
{
    if (mLine.getNumChannels() != maxChannels || mLine.getNumSamples() != maxDelay)
        mLine.setSize(maxChannels, maxDelay);
    mLine.clear();
}

void DryPathDelay::clear() noexcept
{
    if (mLine.getNumSamples() > 0)
        mLine.clear();
}

void DryPathDelay::process(const juce::AudioBuffer<float>& input, int numChannels, int numSamples,
                           int latency, float* const* dryOut, float* scratch) noexcept
{
    const int delay = std::min(latency, maxDelay);
    const int channels = std::min({numChannels, maxChannels, input.getNumChannels(), mLine.getNumChannels()});
    const int n = std::max(0, std::min(numSamples, input.getNumSamples()));
    if (delay <= 0 || channels <= 0 || scratch == nullptr)
        return;

    for (int c = 0; c < channels; ++c)
    {
        float* line = mLine.getWritePointer(c);
        juce::FloatVectorOperations::copy(scratch, line, delay);
        if (n > 0)
            juce::FloatVectorOperations::copy(scratch + delay, input.getReadPointer(c), n);
        if (dryOut != nullptr && n > 0)
            juce::FloatVectorOperations::copy(dryOut[c], scratch, n);
        juce::FloatVectorOperations::copy(line, scratch + n, delay);
    }
}
} // namespace ovra
