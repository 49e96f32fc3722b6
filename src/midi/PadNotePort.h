#pragma once

#include "midi/MidiOutputPort.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// The pad-note half of a MIDI output port: a trigger sends a note-on (note 36 + pad, or 36 +
// the pad's place in its bank when numbered bank-relatively; channel 1) and holds it until the
// pad's release; a retrigger with the same pitch tag ends the held note first. Up to 8 notes a
// pad are held at once. Where the messages go is the port's own send.
//
// Threads: onPadEvent on the audio thread; sendAllNotesOff and forgetHeldNotes on the
// message thread while no block renders.
class PadNotePort : public MidiOutputPort
{
public:
    static constexpr int heldNotesPerPad = 8;

    // 1 numbers pad notes absolutely (all 32 pads), 0 relative to the pad's bank.
    std::atomic<int> padNoteMapping{1};

    void onPadEvent(const PadNoteEvent& event) noexcept override;
    // Note-off for every held pad note, then All Notes Off on each channel that held one.
    void sendAllNotesOff() noexcept;
    int heldNoteCount() const noexcept;

protected:
    void forgetHeldNotes() noexcept;

private:
    struct HeldNote
    {
        int32_t note = -1;
        int32_t tag = 0;
        bool active = false;
    };

    std::array<std::array<HeldNote, heldNotesPerPad>, 32> mHeld{};
};
} // namespace ovra
