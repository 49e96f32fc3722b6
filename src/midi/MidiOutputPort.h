#pragma once

#include "midi/PadNoteSink.h"

#include <cstdint>

namespace ovra
{
// The machine's one MIDI output as the audio thread sees it: the pad notes of the engine
// (through PadNoteSink) and timed messages from the clock sender. Its implementations
// decide where the messages go (a plug-in host's MIDI buffer or a hardware output) and keep
// the note bookkeeping that stops notes from hanging.
class MidiOutputPort : public PadNoteSink
{
public:
    ~MidiOutputPort() override = default;

    // Audio thread: places a message at a sample offset of the current engine block.
    // forwarded is true for messages that only pass through the port (thru), false for the
    // port's own pad notes and for clock. Returns false when the message was refused.
    virtual bool send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
                      bool forwarded) noexcept = 0;

    // A message outside any block position, sent as soon as possible (while no block renders,
    // for instance the Stop of a clock that is shut down). The default places it at the start
    // of the current block.
    virtual bool sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept
    {
        return send(0, status, data1, data2, false);
    }
};
} // namespace ovra
