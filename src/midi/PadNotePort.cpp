/*
 * Turns pad triggers and releases into note messages and remembers, in a small table of slots per
 * pad, which notes are sounding. A release finds its slot by the rounded pitch offset, and the
 * slot holds the note number that was really sent. Block-time events go through send, the final
 * silencing through sendUntimed.
 */
#include "midi/PadNotePort.h"

#include "model/PadNumbering.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr int firstPadNote = 36;
} // namespace

void PadNotePort::onPadEvent(const PadNoteEvent& event) noexcept
{
    if (event.pad < 0 || event.pad > 31)
        return;
    auto& held = mHeld[static_cast<size_t>(event.pad)];
    const auto tag = static_cast<int32_t>(std::lround(event.pitchOffset));

    // Runs for triggers as well as releases, so a pad never holds two active slots with one tag
    // and the search can stop at the first match.
    for (auto& note : held)
        if (note.active && note.tag == tag)
        {
            // The stored number is used, not a new calculation: padNoteMapping may have changed
            // since the trigger.
            send(event.sampleOffset, 0x80, static_cast<uint8_t>(note.note), 0, false);
            note.active = false;
            break;
        }
    if (!event.noteOn)
        return;

    const int base = firstPadNote + (padNoteMapping.load(std::memory_order_relaxed) == 1 ? event.pad
                                                                                           : event.pad % padsPerBank);
    const int note = std::clamp(base + tag, 0, 127);
    const auto scaled = static_cast<int>(std::lround(event.velocity * 127.0f));
    // A MIDI note-on with velocity 0 means note-off, so the quietest trigger sends 1. Velocity 0.5
    // gives 64.
    const int velocity = scaled <= 0 ? 1 : std::min(scaled, 127);
    send(event.sampleOffset, 0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(velocity), false);

    auto free = std::find_if(held.begin(), held.end(), [](const HeldNote& n) { return !n.active; });
    // With every slot taken, the first gives way, whatever its age.
    if (free == held.end())
    {
        free = held.begin();
        send(event.sampleOffset, 0x80, static_cast<uint8_t>(free->note), 0, false);
    }
    *free = {note, tag, true};
}

void PadNotePort::sendAllNotesOff() noexcept
{
    bool heldAny = false;
    for (auto& pad : mHeld)
        for (auto& note : pad)
            if (note.active)
            {
                sendUntimed(0x80, static_cast<uint8_t>(note.note), 0);
                note.active = false;
                heldAny = true;
            }
    if (heldAny)
        sendUntimed(0xB0, 123, 0);
}

int PadNotePort::heldNoteCount() const noexcept
{
    int count = 0;
    for (const auto& pad : mHeld)
        for (const auto& note : pad)
            count += note.active ? 1 : 0;
    return count;
}

void PadNotePort::forgetHeldNotes() noexcept
{
    // Sends nothing; a release that comes later finds no slot and stays silent.
    for (auto& pad : mHeld)
        pad.fill({});
}
} // namespace ovra
