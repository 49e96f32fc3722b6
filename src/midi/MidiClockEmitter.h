#pragma once

#include "sequencer/TransportSource.h"

namespace ovra
{
// What the engine drives once per block to send the machine's own MIDI clock.
class MidiClockEmitter
{
public:
    virtual ~MidiClockEmitter() = default;

    // Audio thread, once per block after the block's transport position was read.
    virtual void emit(const TransportPosition& position, int numSamples, double sampleRate) noexcept = 0;
};
} // namespace ovra
