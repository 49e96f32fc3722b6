#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>

namespace ovra
{
// One pad event that the MIDI router found in a block.
struct MidiPadIntent
{
    int32_t sampleOffset = 0;
    int32_t pad = -1; // negative: not a pad intent
    float velocity = 0.0f;
    bool noteOn = false;
    int32_t sourceNote = -1; // -1: a plain pad trigger, else a note for the pad's hosted instrument
};

// Where the render gets the block's MIDI pad intents from (the MIDI router). Audio thread.
class MidiIntentSource
{
public:
    struct TransportSnapshot
    {
        double ppqPosition = 0.0;
        double bpm = 120.0;
        double sampleRate = 44100.0;
        int32_t ticksPerQuarter = 960;
    };

    struct Intents
    {
        const MidiPadIntent* data = nullptr;
        std::size_t count = 0;
    };

    virtual ~MidiIntentSource() = default;

    // Called first, once per block.
    virtual void setBlockTransport(const TransportSnapshot& snapshot) noexcept = 0;

    // The block's intents in time order, valid until the next call.
    virtual Intents process(const juce::MidiBuffer& midi, int numSamples) noexcept = 0;
};
} // namespace ovra
