#pragma once

#include "realtime/AudioThreadWake.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace ovra
{
// The real-time capture of the master output: a two-channel single-producer,
// single-consumer ring that the render fills while a capture runs and the capture thread
// drains into a file.
//
// States: 0 idle, 1 armed (set when a capture starts), 2 capturing (the first playing block),
// 3 finished (the first stopped block after it); a cancel or the end of the capture resets
// to 0. The render moves 1 to 2 and 2 to 3 only from the state it read, so a reset made
// meanwhile is never overwritten.
// Audio thread: writeBlock. Capture thread: read. Message thread: allocate, clearCounters,
// arm, reset.
class CaptureTap
{
public:
    static constexpr int defaultCapacity = 384000;

    enum State : int32_t
    {
        idle = 0,
        armed = 1,
        capturing = 2,
        finished = 3,
    };

    // Message thread, render stopped. Allocates once; later calls only abort a capture that
    // is armed or running.
    void prepare(int capacity = defaultCapacity);

    // Message thread, render stopped: a capture that is armed or running is abandoned (its
    // aborted mark is set and it goes back to idle).
    void abort() noexcept;

    // Audio thread. channels holds numChannels pointers of n samples; channel 0 goes left
    // and channel min(1, numChannels - 1) right, sign-inverted when invert is set (the
    // output's polarity is inverted after the capture has taken it). A block that does not
    // fit, or one without channels, is dropped whole and counted.
    void writeBlock(const float* const* channels, int numChannels, int n, bool playing,
                    bool invert = false) noexcept;

    // Message thread, before arming: no capture runs. The read and write positions and the
    // captured and dropped counts go back to 0 and the aborted mark is cleared.
    void clearCounters() noexcept;

    void arm() noexcept { mState.store(armed, std::memory_order_release); }
    void reset() noexcept { mState.store(idle, std::memory_order_release); }
    int read(float* left, float* right, int maxFrames) noexcept;

    int32_t getState() const noexcept { return mState.load(std::memory_order_acquire); }
    uint64_t getCapturedFrames() const noexcept { return mCaptured.load(std::memory_order_relaxed); }
    uint64_t getDroppedFrames() const noexcept { return mDropped.load(std::memory_order_relaxed); }
    bool wasAborted() const noexcept { return mAborted.load(std::memory_order_relaxed); }
    int getCapacity() const noexcept { return mCapacity; }

private:
    int used() const noexcept;

    std::vector<float> mLeft;
    std::vector<float> mRight;
    int mCapacity = 0;
    std::atomic<int32_t> mRead{0};
    std::atomic<int32_t> mWrite{0};
    WakingAtomic<int32_t> mState{idle};
    std::atomic<uint64_t> mCaptured{0};
    std::atomic<uint64_t> mDropped{0};
    std::atomic<bool> mAborted{false};
};
} // namespace ovra
