#pragma once

#include "realtime/AudioThreadWake.h"

#include "midi/MidiThruSink.h"
#include "midi/PadNoteSink.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
class IPadManager;

// The machine's one MIDI output: the notes of played pads (each pad its own note on its own
// channel, from the pad's MIDI settings), the clock, the thru of the inputs and controller
// feedback. This base turns pad events into notes and remembers every note it sent, so that
// notes never hang when pads are cut, routes change or the output stops; its implementations
// decide where the messages go (send, sendUntimed).
//
// A pad trigger sends a note-on and, for a one-shot pad, its note-off 1 ms later; a gate pad
// holds the note until its release. Up to 8 notes a pad are held, told apart by their pitch
// tag. Notes echoed through thru are remembered by channel and note and released on request.
// Pairs that controller feedback reserves are never played by pads.
//
// Threads: onPadEvent, flushPendingNoteOffs, thru, sendMessage and send on the audio thread
// (one at a time); sendAllNotesOff, prepare and reset on the message thread while no block
// renders; sendNow and the reservations from controller feedback on the message thread.
class MidiOutputPort : public PadNoteSink, public MidiThruSink
{
public:
    static constexpr int heldNotesPerPad = 8;
    static constexpr double defaultSampleRate = 26040.0;

    // Pad parameters are read through the pad manager (null: every pad uses the defaults).
    explicit MidiOutputPort(const IPadManager* padManager = nullptr) noexcept;
    ~MidiOutputPort() override = default;

    MidiOutputPort(const MidiOutputPort&) = delete;
    MidiOutputPort& operator=(const MidiOutputPort&) = delete;

    // PadNoteSink.
    void onPadEvent(const PadNoteEvent& event) noexcept override;
    void flushPendingNoteOffs(int32_t numSamples) noexcept override;

    // A rate of 0 or below means 26040 Hz; frees every held note record.
    virtual void prepare(double sampleRate, int32_t maxBlockSize);
    virtual void reset();
    // Echoes a message like thru.
    virtual void sendMessage(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2) noexcept;
    void requestReleaseAll() noexcept override { mReleaseRequested.store(true, std::memory_order_release); }
    // Message thread: sends at once (only a device output can).
    virtual bool sendNow(uint8_t status, uint8_t data1, uint8_t data2);
    virtual bool canSend() const noexcept { return true; }
    // Places a message at a sample offset of the current engine block. forwarded is true for
    // messages that only pass through (thru and their releases), false for the port's own
    // pad notes and clock; forwarded ones meet a reserve when the queue fills.
    virtual bool send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
                      bool forwarded) noexcept = 0;
    // A message outside any block position, as soon as possible.
    virtual bool sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept = 0;

    // MidiThruSink.
    void thru(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2) noexcept override
    {
        sendMessage(sampleOffset, status, data1, data2);
    }

    // Controller feedback's own (channel 1..16, note 0..127) pairs; others change nothing.
    void reserveFeedbackNote(int channel, int note) noexcept;
    void releaseFeedbackNote(int channel, int note) noexcept;
    bool isReservedNote(int channel, int note) const noexcept;

    // Releases every held pad note and thru note through sendUntimed (All Notes Off on each
    // channel a pad note was held on).
    void sendAllNotesOff() noexcept;

    // 1 numbers pads absolutely (note 36 + pad), 0 by their place in their bank.
    std::atomic<int> padNoteMode{1};

    double getSampleRate() const noexcept { return mSampleRate; }
    int32_t getSamplesPerMs() const noexcept { return mSamplesPerMs; }
    int32_t droppedFull() const noexcept { return mDroppedFull.load(std::memory_order_relaxed); }
    int32_t droppedForwarded() const noexcept { return mDroppedForwarded.load(std::memory_order_relaxed); }
    int32_t droppedMessages() const noexcept { return droppedFull() + droppedForwarded(); }
    int heldNoteCount() const noexcept;
    bool isSentNote(int channel, int note) const noexcept;

protected:
    // Frees the held records and the sent notes, clears the release request.
    void clearNoteState() noexcept;
    static bool isNoteOff(uint8_t status, uint8_t data2) noexcept
    {
        return (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && data2 == 0);
    }

    std::atomic<int32_t> mDroppedFull{0};
    std::atomic<int32_t> mDroppedForwarded{0};
    std::atomic<int32_t> mActiveCalls{0};

private:
    struct HeldPadNote
    {
        int32_t note = -1;
        int32_t channel = 1;
        bool active = false;
        int32_t tag = 0;
    };
    struct CallScope;

    // Sends the note-off of every note echoed and not yet released, in channel and note order
    // (timed at 0 as forwarded, or untimed), clearing the bits of those sent. False when the
    // queue refused any.
    bool releaseSentNotes(bool untimed) noexcept;
    void setBit(std::array<std::atomic<uint64_t>, 32>& bits, int channel, int note, bool on) noexcept;
    static bool testBit(const std::array<std::atomic<uint64_t>, 32>& bits, int channel, int note) noexcept;

    const IPadManager* mPadManager;
    double mSampleRate = defaultSampleRate;
    int32_t mSamplesPerMs = 26;
    std::array<std::array<HeldPadNote, heldNotesPerPad>, 32> mHeldPadNotes{};
    // 2048 bits each, bit (channel - 1) x 128 + note.
    std::array<std::atomic<uint64_t>, 32> mSentNotes{};
    std::array<std::atomic<uint64_t>, 32> mReservedNotes{};
    WakingAtomic<bool> mReleaseRequested{false};
};
} // namespace ovra
