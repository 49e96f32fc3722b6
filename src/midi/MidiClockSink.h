#pragma once

#include <cstdint>

namespace ovra
{
// MIDI clock runs at 24 ticks per quarter note.
inline constexpr double midiClocksPerQuarter = 24.0;

// Receives the clock, song position, start, continue and stop messages of the MIDI input,
// each with its sample offset in the current block. Audio thread.
class MidiClockSink
{
public:
    virtual ~MidiClockSink() = default;

    virtual void handleRealtime(uint8_t status, uint8_t data1, uint8_t data2,
                                int32_t sampleOffset) noexcept = 0;
};
} // namespace ovra
