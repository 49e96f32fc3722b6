#pragma once

#include <cstdint>

namespace ovra
{
// Where the MIDI router echoes input messages (the MIDI output port). Audio thread, except
// requestReleaseAll (any thread).
class MidiThruSink
{
public:
    virtual ~MidiThruSink() = default;

    // Echoes one input message at a sample offset of the current block.
    virtual void thru(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2) noexcept = 0;
    // Every note echoed and not yet released gets its note-off at the next block.
    virtual void requestReleaseAll() noexcept = 0;
};
} // namespace ovra
