#pragma once

#include "midi/MidiOutputPort.h"
#include "realtime/SpscRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace ovra
{
// The MIDI output of a plug-in build: what the engine sends during a block leaves through the
// host's MIDI buffer of the same output block, at output-sample positions, or of a later one
// when it lies beyond the block. At equal positions the port's own messages come before
// forwarded ones, and carried messages before new ones. Forwarded messages meet a reserve:
// with 384 of the 512 places taken only note-offs and the port's own messages get in.
// Messages sent outside any block (all notes off) wait in a lock-free FIFO and leave at
// position 0 of the next block.
//
// Threads: send, renderBlock and drainInto on the audio thread; sendUntimed from one other
// thread at a time (the message thread while no block renders); prepare and reset on the
// message thread while no block renders.
class PluginBufferMidiOutputPort final : public MidiOutputPort
{
public:
    static constexpr int queueCapacity = 512;
    static constexpr int forwardedReserve = 128;
    static constexpr int untimedCapacity = 256;

    explicit PluginBufferMidiOutputPort(const IPadManager* padManager = nullptr) noexcept
        : MidiOutputPort(padManager)
    {
    }

    // Both forget the block's timed messages; the untimed ones (all notes off) still leave.
    void prepare(double sampleRate, int32_t maxBlockSize) override;
    void reset() override;
    bool send(int32_t sampleOffset, uint8_t status, uint8_t data1, uint8_t data2,
              bool forwarded) noexcept override;
    bool sendUntimed(uint8_t status, uint8_t data1, uint8_t data2) noexcept override;

    // Audio thread, after the engine's block: writes the messages due in the output block
    // (numSamples output samples; ratio output samples per engine sample; delaySamples added to
    // every new message) and carries the rest. The delay may hold a fraction of a sample: a
    // message at engine offset o lands at round(o x ratio + delaySamples), so that a
    // converter's varying lead keeps sample accuracy. numSamples below 1 is the flush form:
    // only carried note-offs are written, at 0, and everything timed is dropped. Returns how
    // many messages were written.
    int32_t renderBlock(juce::MidiBuffer& out, int32_t numSamples, double delaySamples,
                        double ratio) noexcept;
    // Audio thread: the messages sent outside any block, at position 0, oldest first.
    int32_t drainInto(juce::MidiBuffer& out) noexcept;

private:
    struct Message
    {
        int32_t position = 0; // engine samples into the block (pending) or output samples (carried)
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
        bool forwarded = false;
    };

    static void write(juce::MidiBuffer& out, const Message& message, int position) noexcept;

    std::array<Message, queueCapacity> mPending{};
    int mPendingCount = 0;
    std::array<Message, queueCapacity> mCarried{};
    int mCarriedCount = 0;
    std::array<Message, queueCapacity> mScratch{};
    SpscRing<Message, untimedCapacity> mUntimed;
};
} // namespace ovra
