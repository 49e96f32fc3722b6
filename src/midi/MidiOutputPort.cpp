/*
 * Sends pad notes and other messages to a MIDI output and remembers which notes still need a
 * note-off. Pad notes are held per pad with their channel and a tag, while notes sent through
 * sendMessage are marked in a bit set of 16 channels by 128 notes. sendAllNotesOff ends both
 * kinds, and marked notes it could not send are left to flushPendingNoteOffs. A second bit set
 * holds reserved notes, which pad events do not sound. prepare sets the length of a one-shot note
 * and, like reset, forgets notes without sending anything.
 */
#include "midi/MidiOutputPort.h"

#include "model/IPadManager.h"
#include "model/PadMirrorField.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr int firstPadNote = 36;

uint8_t noteOffStatus(int channel) noexcept
{
    // Channels count from 1 here and from 0 in the status byte, so channel 10 gives 0x89.
    return static_cast<uint8_t>(0x80 | (channel - 1));
}
} // namespace

// Counts a call of the audio side for the device output's close, which waits for none to run.
struct MidiOutputPort::CallScope
{
    explicit CallScope(std::atomic<int32_t>& calls) noexcept
        : mCalls(calls)
    {
        mCalls.fetch_add(1, std::memory_order_acq_rel);
    }
    ~CallScope() { mCalls.fetch_sub(1, std::memory_order_acq_rel); }
    // A copy would lower the count a second time when destroyed.
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    std::atomic<int32_t>& mCalls;
};

// The pad manager is not owned and may be null; pad events then use the default note, channel 1
// and the played velocity.
MidiOutputPort::MidiOutputPort(const IPadManager* padManager) noexcept
    : mPadManager(padManager)
{
}

void MidiOutputPort::setBit(std::array<std::atomic<uint64_t>, 32>& bits, int channel, int note,
                            bool on) noexcept
{
    // Channel 2, note 5 is bit 133, which is bit 5 of word 2. Callers must check the ranges first,
    // as 16 channels of 128 notes fill the 32 words exactly.
    const int bit = (channel - 1) * 128 + note;
    auto& word = bits[static_cast<size_t>(bit / 64)];
    const uint64_t mask = uint64_t{1} << (bit % 64);
    if (on)
        word.fetch_or(mask, std::memory_order_acq_rel);
    else
        word.fetch_and(~mask, std::memory_order_acq_rel);
}

bool MidiOutputPort::testBit(const std::array<std::atomic<uint64_t>, 32>& bits, int channel,
                             int note) noexcept
{
    const int bit = (channel - 1) * 128 + note;
    return (bits[static_cast<size_t>(bit / 64)].load(std::memory_order_acquire) >> (bit % 64)) & 1u;
}

void MidiOutputPort::onPadEvent(const PadNoteEvent& event) noexcept
{
    if (event.pad < 0 || event.pad > 31)
        return;
    // Counted before canSend is asked, so a call that gets past that check is already visible to a
    // close waiting for zero.
    const CallScope scope(mActiveCalls);
    if (!canSend())
        return;
    // The rounded pitch offset tells apart notes of one pad that sound together. A note-off finds
    // its note only if its offset rounds to the same number.
    const auto tag = static_cast<int32_t>(std::lround(event.pitchOffset));
    auto& held = mHeldPadNotes[static_cast<size_t>(event.pad)];

    // Runs for note-on too, so a repeated note is ended before it starts again. The stored channel
    // and note are used because the pad's settings may have changed since the note began.
    for (auto& note : held)
        if (note.active && note.tag == tag)
        {
            send(event.sampleOffset, noteOffStatus(note.channel), static_cast<uint8_t>(note.note), 0, false);
            note.active = false;
            break;
        }
    if (!event.noteOn)
        return;

    int padNote = -1;
    int channel = 1;
    int fixedVelocity = -1;
    bool gate = false;
    if (mPadManager != nullptr)
    {
        const auto& mirror = mPadManager->padParameters(event.pad).mirror();
        padNote = mirror.getInt(PadMirrorField::padMidiNote);
        channel = mirror.getInt(PadMirrorField::padMidiChannel);
        fixedVelocity = mirror.getInt(PadMirrorField::padMidiVelocityFixed);
        gate = mirror.getInt(PadMirrorField::triggerMode) == 1;
    }
    const bool absolute = padNoteMode.load(std::memory_order_relaxed) == 1;
    // A note set on the pad wins over the default. In absolute mode pad 17 gives 36 + 17 = 53;
    // otherwise pads at the same place in different banks share a note.
    const int base = padNote >= 0 ? padNote : firstPadNote + (absolute ? event.pad : event.pad % padsPerBank);
    const int note = std::clamp(base + tag, 0, 127);
    channel = std::clamp(channel, 1, 16);
    int velocity = 0;
    if (fixedVelocity > 0)
        velocity = std::min(fixedVelocity, 127);
    else
    {
        // A velocity of 0.5 gives 64. The result is never 0, because a MIDI note-on with velocity
        // 0 means note-off.
        const auto scaled = static_cast<int>(std::lround(event.velocity * 127.0f));
        velocity = scaled <= 0 ? 1 : std::min(scaled, 127);
    }
    // Tested after the release above, so a note that was sounding still gets its note-off when the
    // new one is held back.
    if (isReservedNote(channel, note))
        return;

    send(event.sampleOffset, static_cast<uint8_t>(0x90 | (channel - 1)), static_cast<uint8_t>(note),
         static_cast<uint8_t>(velocity), false);
    auto free = std::find_if(held.begin(), held.end(), [](const HeldPadNote& n) { return !n.active; });
    if (free == held.end())
    {
        // With no free place left for this pad, the first held note is ended and its place taken
        // over.
        free = held.begin();
        send(event.sampleOffset, noteOffStatus(free->channel), static_cast<uint8_t>(free->note), 0, false);
    }
    *free = {note, channel, true, tag};
    // Without gate the note-off is sent right away with an offset one millisecond later, 48
    // samples at 48 kHz, and the place is free again. A gated note stays held until its note-off
    // event.
    if (!gate)
    {
        send(event.sampleOffset + mSamplesPerMs, noteOffStatus(channel), static_cast<uint8_t>(note), 0,
             false);
        free->active = false;
    }
}

void MidiOutputPort::sendMessage(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2) noexcept
{
    const CallScope scope(mActiveCalls);
    if (!canSend())
        return;
    const bool ok = send(sampleOffset, status, data1, data2, true);
    const uint8_t high = status & 0xF0;
    // Marked only after a successful send. A note-on with velocity 0 clears the mark like a
    // note-off, and the limit on data1 keeps the bit within its channel.
    if (ok && (high == 0x80 || high == 0x90) && data1 < 128)
        setBit(mSentNotes, (status & 0x0F) + 1, data1, high == 0x90 && data2 != 0);
}

void MidiOutputPort::flushPendingNoteOffs(int32_t) noexcept
{
    const CallScope scope(mActiveCalls);
    if (!canSend())
        return;
    // The request is taken down before the work starts, so one raised meanwhile is not lost. If a
    // note could not be sent, it is raised again for the next call.
    if (!mReleaseRequested.exchange(false, std::memory_order_acq_rel))
        return;
    if (!releaseSentNotes(false))
        mReleaseRequested.store(true, std::memory_order_release);
}

bool MidiOutputPort::releaseSentNotes(bool untimed) noexcept
{
    bool allSent = true;
    for (int bit = 0; bit < 2048; ++bit)
    {
        const int channel = bit / 128 + 1;
        const int note = bit % 128;
        if (!testBit(mSentNotes, channel, note))
            continue;
        const auto status = noteOffStatus(channel);
        const bool sent = untimed ? sendUntimed(status, static_cast<uint8_t>(note), 0)
                                  : send(0, status, static_cast<uint8_t>(note), 0, true);
        // The mark goes only when the note-off was sent, so a later pass retries just the notes
        // that failed.
        if (sent)
            setBit(mSentNotes, channel, note, false);
        else
            allSent = false;
    }
    return allSent;
}

void MidiOutputPort::prepare(double sampleRate, int32_t)
{
    mSampleRate = sampleRate > 0.0 ? sampleRate : defaultSampleRate;
    // 44100 Hz gives 44 samples. The minimum of 1 keeps a one-shot's note-off after its note-on
    // even at a very low rate.
    mSamplesPerMs = std::max(1, static_cast<int32_t>(std::lround(mSampleRate * 0.001)));
    clearNoteState();
}

void MidiOutputPort::reset()
{
    clearNoteState();
}

bool MidiOutputPort::sendNow(uint8_t, uint8_t, uint8_t)
{
    return false;
}

// Reservations are single bits, not counts: one release undoes any number of reservations of a
// note. They apply to pad events, not to sendMessage, and clearNoteState leaves them in place.
void MidiOutputPort::reserveFeedbackNote(int channel, int note) noexcept
{
    if (channel >= 1 && channel <= 16 && note >= 0 && note <= 127)
        setBit(mReservedNotes, channel, note, true);
}

void MidiOutputPort::releaseFeedbackNote(int channel, int note) noexcept
{
    if (channel >= 1 && channel <= 16 && note >= 0 && note <= 127)
        setBit(mReservedNotes, channel, note, false);
}

bool MidiOutputPort::isReservedNote(int channel, int note) const noexcept
{
    return channel >= 1 && channel <= 16 && note >= 0 && note <= 127 &&
           testBit(mReservedNotes, channel, note);
}

bool MidiOutputPort::isSentNote(int channel, int note) const noexcept
{
    return channel >= 1 && channel <= 16 && note >= 0 && note <= 127 && testBit(mSentNotes, channel, note);
}

void MidiOutputPort::sendAllNotesOff() noexcept
{
    // Controller 123, all notes off, goes only to channels where a pad note was held. Notes from
    // sendMessage are ended one by one below.
    std::array<bool, 16> used{};
    for (auto& pad : mHeldPadNotes)
        for (auto& note : pad)
            if (note.active)
            {
                sendUntimed(noteOffStatus(note.channel), static_cast<uint8_t>(note.note), 0);
                used[static_cast<size_t>(note.channel - 1)] = true;
                note.active = false;
            }
    for (int channel = 1; channel <= 16; ++channel)
        if (used[static_cast<size_t>(channel - 1)])
            sendUntimed(static_cast<uint8_t>(0xB0 | (channel - 1)), 123, 0);
    mReleaseRequested.store(!releaseSentNotes(true), std::memory_order_release);
}

int MidiOutputPort::heldNoteCount() const noexcept
{
    // Covers pad notes only; notes marked by sendMessage are not counted.
    int count = 0;
    for (const auto& pad : mHeldPadNotes)
        for (const auto& note : pad)
            count += note.active ? 1 : 0;
    return count;
}

void MidiOutputPort::clearNoteState() noexcept
{
    for (auto& pad : mHeldPadNotes)
        pad.fill({});
    for (auto& word : mSentNotes)
        word.store(0, std::memory_order_relaxed);
    // With no marks left there is nothing to release, so a waiting request is dropped too.
    mReleaseRequested.store(false, std::memory_order_release);
}
} // namespace ovra
