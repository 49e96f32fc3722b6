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
        auto& filter = mFilters[static_cast<size_t>(ch)];
        filter.setCoefficients(*coefficients);
        float* samples = buffer.getWritePointer(ch);

        filter.reset();
        filter.run(samples, numSamples, 1);
        filter.reset();
        filter.run(samples, numSamples, -1);
    }
}

} // namespace ovra
