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
// 4 ringing out (the first stopped block after it, when the capture keeps a tail), 3 finished
// (the first stopped block without a tail, or the block in which the tail ended); a cancel or
// the end of the capture resets to 0. While it rings out the tap keeps taking the output after
// the transport stopped, until the output has stayed below the silence level for the tail's
// quiet span or the tail reached its longest span; play again and the take goes on. The render
// moves the states on only from the state it read, so a reset made meanwhile is never
// overwritten.
// Audio thread: writeBlock. Capture thread: read. Message thread: allocate, clearCounters,
// setTail, arm, reset.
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
        ringingOut = 4,
    };

    // A peak below this is silence for the tail (-72 dBFS, the last bit of the machine's 12).
    static constexpr float tailSilenceLevel = 0.00025118864f;

    // Message thread, render stopped. Allocates once; later calls only abort a capture that
    // is armed or running.
    void prepare(int capacity = defaultCapacity);

    // Message thread, render stopped: a capture that is armed or running is abandoned (its
    // aborted mark is set and it goes back to idle).
    void abort() noexcept;

    // Audio thread. channels holds numChannels pointers of n samples; channel 0 goes left
    // and channel min(1, numChannels - 1) right, sign-inverted when invert is set (the
    // output's polarity is inverted after the capture has taken it). A block that does not
    // fit, or one without channels, is dropped whole and counted. While the tail rings out it
    // is over only once the output has been quiet for the tail's quiet span and for
    // chainHoldFrames, the silence the engine's effect chains may still sound after.
    void writeBlock(const float* const* channels, int numChannels, int n, bool playing,
                    bool invert = false, int chainHoldFrames = 0) noexcept;

    // Message thread, before arming: no capture runs. The read and write positions and the
    // captured and dropped counts go back to 0 and the aborted mark is cleared.
    void clearCounters() noexcept;

    // Message thread, before arming: after the transport stops, the capture goes on until the
    // output has stayed silent for quietFrames, or for at most limitFrames. 0 for either (the
    // start value) ends the capture at the first stopped block.
    void setTail(int quietFrames, int limitFrames) noexcept;

    void arm() noexcept { mState.store(armed, std::memory_order_release); }
    void reset() noexcept { mState.store(idle, std::memory_order_release); }
    int read(float* left, float* right, int maxFrames) noexcept;

    int32_t getState() const noexcept { return mState.load(std::memory_order_acquire); }
    uint64_t getCapturedFrames() const noexcept { return mCaptured.load(std::memory_order_relaxed); }
    uint64_t getDroppedFrames() const noexcept { return mDropped.load(std::memory_order_relaxed); }
    bool wasAborted() const noexcept { return mAborted.load(std::memory_order_relaxed); }
    // The tail reached its longest span while it still sounded: the file ends there.
    bool wasTailCut() const noexcept { return mTailCut.load(std::memory_order_relaxed); }
    // Frames taken after the transport stopped (the tail so far).
    uint64_t getTailFrames() const noexcept { return mTailFrames.load(std::memory_order_relaxed); }
    int getCapacity() const noexcept { return mCapacity; }

private:
    int used() const noexcept;
    // Copies the block into the ring, or drops it whole when it does not fit.
    void store(const float* const* channels, int numChannels, int n, bool invert) noexcept;
    // After a block of the tail: ends the capture once the tail is quiet or long enough.
    void followTail(const float* const* channels, int numChannels, int n, int chainHoldFrames) noexcept;

    std::vector<float> mLeft;
    std::vector<float> mRight;
    int mCapacity = 0;
    std::atomic<int32_t> mRead{0};
    std::atomic<int32_t> mWrite{0};
    WakingAtomic<int32_t> mState{idle};
    std::atomic<uint64_t> mCaptured{0};
    std::atomic<uint64_t> mDropped{0};
    std::atomic<bool> mAborted{false};
    std::atomic<int> mTailQuietFrames{0};
    std::atomic<int> mTailLimitFrames{0};
    std::atomic<uint64_t> mTailFrames{0};
    std::atomic<int> mQuietRun{0};
    std::atomic<bool> mTailCut{false};
};
} // namespace ovra
