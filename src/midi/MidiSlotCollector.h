#pragma once

#include "realtime/SpscRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace ovra
{
// One message of a device slot placed in the current block.
struct SlotEvent
{
    int32_t position = 0; // sample offset in the block
    uint8_t bytes[3] = {0, 0, 0};
    uint8_t size = 0; // the message's length in bytes (up to 255); only the first three are kept
};

// Turns the time-stamped messages of one MIDI input into sample positions of the audio blocks,
// without a lock: the driver thread pushes fixed records into a single-producer,
// single-consumer ring and the audio thread takes them once per block.
//
// Placement: a message stamped t (seconds on the high-resolution counter) lies
// (t - previous block's start) x rate samples into the span since the previous block. When that
// span is longer than the block, positions are scaled into it (at most the last 32 blocks'
// worth; older ones land at the start); when shorter, they are moved towards the block's end.
// A full ring drops the message and counts it.
class MidiSlotCollector
{
public:
    static constexpr int ringCapacity = 1024;

    // Message thread, while no block is taken: forgets what waits and restarts the clock.
    void reset(double sampleRate) noexcept;
    // Driver thread (the one producer).
    void addMessage(const uint8_t* data, int size, double timeSeconds) noexcept;
    // Audio thread: the messages that arrived since the previous call, placed in a block of
    // numSamples, into out (at most maxEvents; the rest are counted as dropped). Returns how many.
    int removeNextBlockOfMessages(SlotEvent* out, int maxEvents, int numSamples) noexcept;
    // The same for a block that starts at blockStartMs on the high-resolution counter, so that
    // the collectors of one block share one reading of the clock.
    int removeNextBlockOfMessages(SlotEvent* out, int maxEvents, int numSamples, double blockStartMs) noexcept;
    // Audio thread: a block in which nothing can have arrived (the wake count did not move)
    // starts at blockStartMs, as removeNextBlockOfMessages would note it.
    void passEmptyBlock(double blockStartMs) noexcept { mLastBlockMs = blockStartMs; }
    // The consumer side (audio thread, or any thread while no block is taken): forgets what waits.
    void discardAll() noexcept { mRing.skipAll(); }

    int32_t waiting() const noexcept { return mRing.waiting(); }
    int32_t dropped() const noexcept
    {
        return mRing.dropped() + mDroppedInBlock.load(std::memory_order_relaxed);
    }

private:
    struct Record
    {
        double time = 0.0;
        uint8_t bytes[3] = {0, 0, 0};
        uint8_t size = 0;
    };

    SpscRing<Record, ringCapacity> mRing;
    std::atomic<double> mSampleRate{44100.0};
    double mLastBlockMs = 0.0;
    std::atomic<int32_t> mDroppedInBlock{0};
};
} // namespace ovra
