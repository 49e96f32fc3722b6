#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

#include "dsp/TransposedIirSection.h"

namespace ovra
{

// The input stage's 11th-order elliptic low-pass (0.3 dB ripple, at least 75 dB down from 1.07
// times the edge) for up to two channels: five second-order sections and one first-order
// section per channel, designed by the bilinear transform with the edge pre-warped.
class InputAntiAliasFilter
{
public:
    static constexpr int numSections = 6;

    // Builds the sections for the rate and edge and clears the history. A rate of 0 or less
    // keeps the previous design. The edge is limited to 20 Hz .. 0.99 of half the rate.
    void design(double sampleRate, double cutoffHz);

    void reset();

    // Filters the first two channels in place when designed; otherwise leaves the buffer alone.
    void process(juce::AudioBuffer<float>& buffer);

    bool isReady() const { return mReady; }
    double designedEdgeHz() const { return mEdgeHz; }
    const juce::dsp::IIR::Coefficients<float>* sectionCoefficients(int section) const;

private:
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    std::array<std::array<TransposedIirSection, numSections>, 2> mChannels;
    std::array<Coefficients::Ptr, numSections> mCoefficients;
    double mEdgeHz = 0.0;
    bool mReady = false;
};

} // namespace ovra
