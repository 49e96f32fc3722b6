#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace ovra
{
// One metronome click: its samples (one or more channels) and their rate. A click with
// no channels is no click at all: the metronome then stays silent.
struct ClickSound
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;

    bool isPlayable() const noexcept
    {
        return buffer.getNumChannels() > 0 && buffer.getNumSamples() > 0 && sampleRate > 0.0;
    }

    void makeEmpty()
    {
        buffer.setSize(0, 0);
        sampleRate = 0.0;
    }
};
} // namespace ovra
