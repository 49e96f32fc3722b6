#pragma once

#include "midi/PadNotePort.h"
#include "realtime/SpscRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// The MIDI output of a plug-in build: what the engine sends during a block waits in the
// port's own queue and leaves through the host's MIDI buffer of the same block (or a later
// one, when its time is beyond the block), at device-rate positions. Messages sent outside
// any block (all notes off) wait in a lock-free ring and leave at the start of the next block.
//
// Pad notes: a trigger sends a note-on (note 36 + pad, or 36 + the pad's place in its bank
// when numbered bank-relatively; channel 1) and holds it until the pad's release; a retrigger
// with the same pitch tag ends the held note first. Up to 8 notes a pad are held at once.
//
// Threads: onPadEvent, flushPendingNoteOffs, send, renderBlock and drainInto run on the
// audio thread; sendAllNotesOff, prepare and reset on the message thread while no block
// renders.
class PluginBufferMidiOutputPort final : public PadNotePort
{
public:
    static constexpr int queueCapacity = 256;
    static constexpr int carryCapacity = 512;

    struct Message
    {
        int32_t offset = 0; // engine samples into the block (timed) or 0 (immediate)
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
    };

    PluginBufferMidiOutputPort() = default;

    void flushPendingNoteOffs(int32_t numSamples) noexcept override;
    bool send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2, bool forwarded) noexcept override;
    // Any thread: a message for the start of the next block.
    bool sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept override;

    // Message thread, no block rendering: the held notes are forgotten.
    void prepare(int maxBlockSize, double sampleRate);
    void reset();

    // Audio thread, after the engine's block: writes the messages due in the block into out.
    // Messages the engine queued at engine-sample offsets land at llround(offset x ratio) +
    // latency; those beyond numSamples are carried into the next blocks. With numSamples
    // below 1 only carried note-offs are written (at 0) and everything timed is dropped.
    void renderBlock(juce::MidiBuffer& out, int numSamples, int latency, double ratio) noexcept;
    // Audio thread: the messages sent outside any block, at position 0.
    void drainInto(juce::MidiBuffer& out) noexcept;

    int32_t droppedMessages() const noexcept { return mDropped.load(std::memory_order_relaxed); }

private:
    void writeOrCarry(juce::MidiBuffer& out, const Message& message, int64_t position, int numSamples) noexcept;

    std::array<Message, queueCapacity> mQueue{};
    int mQueued = 0;
    std::array<Message, carryCapacity> mCarried{};
    int mCarriedCount = 0;
    std::array<Message, carryCapacity> mNextCarried{};
    SpscRing<Message, queueCapacity> mImmediate;
    std::atomic<int32_t> mDropped{0};
};
} // namespace ovra
