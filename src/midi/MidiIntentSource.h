#pragma once

#include "realtime/TimeUnits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>

namespace ovra
{
// Where the render gets the block's MIDI pad intents from (the MIDI router). Audio thread.
class MidiIntentSource
{
public:
    // One pad event that the MIDI router found in a block.
    struct Intent
    {
        int32_t sampleOffset = 0; // 0..numSamples - 1
        int32_t pad = -1;         // negative: not a pad intent (a marker that plays nothing)
        float velocity = 0.0f;    // 0..1
        bool noteOn = false;
        int32_t note = -1; // -1: a plain pad trigger, else the note for the pad's hosted instrument
    };

    // The block's musical position, handed over before the block's MIDI is processed.
    struct TransportSnapshot
    {
        double ppqPosition = 0.0;
        double bpm = 120.0;
        double sampleRate = 44100.0;
        int32_t ticksPerQuarter = ovra::ticksPerQuarter;
    };

    struct Intents
    {
        const Intent* data = nullptr;
        std::size_t count = 0;
    };

    virtual ~MidiIntentSource() = default;

    // The block's intents in time order, valid until the next call.
    virtual Intents process(const juce::MidiBuffer& midi, int numSamples) noexcept = 0;

    // Called first, once per block.
    virtual void setTransportSnapshot(const TransportSnapshot& snapshot) noexcept = 0;

    // A quiet block, instead of process: nothing was handed over since the last block, so no
    // message waits; the source keeps its clocks as a block that found nothing would.
    virtual void passQuietBlock(int numSamples) noexcept { (void) numSamples; }
    // Whether every input reaches the source through the audio thread's hand-over types, so
    // that the wake count moves with it; the render takes no quiet block with a source that
    // does not say so.
    virtual bool inputsMoveTheWakeCount() const noexcept { return false; }
};

using MidiPadIntent = MidiIntentSource::Intent;
} // namespace ovra
