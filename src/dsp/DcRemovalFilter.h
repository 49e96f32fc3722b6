#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

#include "dsp/TransposedIirSection.h"

namespace ovra
{

// Zero-phase DC removal for imported audio: a 5 Hz second-order Butterworth high-pass run
// forwards and then backwards over the first two channels, so the phase shifts cancel and
// transients keep their shape (the magnitude is the high-pass squared, -6 dB at 5 Hz).
class DcRemovalFilter
{
public:
    static constexpr float cutoffHz = 5.0f;

    // Changes channels 0 and 1 in place; further channels are left alone. Returns at once for
    // a rate of 0 or less or an empty buffer.
    void process(juce::AudioBuffer<float>& buffer, double sampleRate);

private:
    std::array<TransposedIirSection, 2> mFilters;
};

} // namespace ovra
