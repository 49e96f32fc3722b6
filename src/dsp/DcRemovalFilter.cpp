/*
 * Runs one shared high-pass design forwards and then backwards in place, a stereo pair together
 * and a mono channel alone. History is cleared before each pass, so a call does not depend on
 * audio from an earlier one.
 */
#include "dsp/DcRemovalFilter.h"

#include <algorithm>

namespace ovra
{

void DcRemovalFilter::process(juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const int numSamples = buffer.getNumSamples();
    if (sampleRate <= 0.0 || numSamples <= 0)
        return;

    const auto coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass(sampleRate, cutoffHz);
    const int numChannels = std::min(buffer.getNumChannels(), 2);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        mFilters[static_cast<size_t>(ch)].setCoefficients(*coefficients);
        mFilters[static_cast<size_t>(ch)].reset();
    }

    if (numChannels == 2)
    {
        // Both channels side by side: the same arithmetic, sample for sample, as one by one.
        float* a = buffer.getWritePointer(0);
        float* b = buffer.getWritePointer(1);
        mFilters[0].runTwoChannels(mFilters[1], a, b, numSamples, 1);
        // The backward pass begins at the last sample; history left from the forward pass would
        // disturb its start.
        mFilters[0].reset();
        mFilters[1].reset();
        mFilters[0].runTwoChannels(mFilters[1], a, b, numSamples, -1);
        return;
    }

    // Reached with one channel, or with none, when the loop does nothing.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& filter = mFilters[static_cast<size_t>(ch)];
        float* samples = buffer.getWritePointer(ch);
        filter.run(samples, numSamples, 1);
        filter.reset();
        filter.run(samples, numSamples, -1);
    }
}

} // namespace ovra
