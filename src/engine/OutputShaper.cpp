/*
 * Runs each channel of an output pair through shapeSample in place, left then right, each with its
 * own previous value that carries the slew state from block to block.
 */
#include "engine/OutputShaper.h"

#include <algorithm>

namespace ovra
{
void OutputShaper::prepare(double sampleRate) noexcept
{
    // The floor of 1.0 keeps a zero or negative rate out of the division; at 48000 the limit is
    // about 270.8 per sample.
    slewLimit = static_cast<float>(slewRate / std::max(sampleRate, 1.0));
    reset();
}

void OutputShaper::process(juce::AudioBuffer<float>& buffer, int numSamples, bool saturation,
                           bool slew) noexcept
{
    const int channels = buffer.getNumChannels();
    if (channels < 1)
        return;
    const int n = std::min(numSamples, buffer.getNumSamples());
    process(buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr, n, saturation,
            slew);
}

void OutputShaper::process(float* left, float* right, int numSamples, bool saturation, bool slew) noexcept
{
    // A negative count from the buffer overload ends here too.
    if (numSamples <= 0)
        return;
    if (left != nullptr)
        processChannel(left, previousLeft, numSamples, saturation, slew);
    if (right != nullptr)
        processChannel(right, previousRight, numSamples, saturation, slew);
}

void OutputShaper::processChannel(float* samples, float& previous, int numSamples, bool saturation,
                                  bool slew) const noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = shapeSample(samples[i], previous, saturation, slew);
}
} // namespace ovra
