/*
 * Copies the first two channels of played audio into a ring that a reader empties at its own pace.
 * A take goes from armed to capturing when playback starts, then to finished when it stops, or
 * first through ringingOut if a tail is kept. The writer advances the state by compare-exchange,
 * so an abort from elsewhere is not overwritten. Writer and reader each move only their own index,
 * and a release store of it hands over the frames or the space.
 */
#include "engine/CaptureTap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ovra
{
void CaptureTap::prepare(int capacity)
{
    // The ring is allocated once, and later calls only abort a running take. A capacity of 1 would
    // hold nothing, because one slot stays empty.
    if (mCapacity == 0 && capacity > 1)
    {
        mLeft.assign(static_cast<size_t>(capacity), 0.0f);
        mRight.assign(static_cast<size_t>(capacity), 0.0f);
        mCapacity = capacity;
        mRead.store(0, std::memory_order_relaxed);
        mWrite.store(0, std::memory_order_relaxed);
    }
    abort();
}

void CaptureTap::abort() noexcept
{
    const int32_t state = mState.load(std::memory_order_acquire);
    // A finished take is left as it is; only one still waiting or running is aborted.
    if (state == armed || state == capturing || state == ringingOut)
    {
        // Set before the release store, so whoever sees this idle state also sees the flag.
        mAborted.store(true, std::memory_order_relaxed);
        mState.store(idle, std::memory_order_release);
    }
}

// Resets both ring indices, so neither the writer nor the reader may be working meanwhile.
void CaptureTap::clearCounters() noexcept
{
    mRead.store(0, std::memory_order_release);
    mWrite.store(0, std::memory_order_release);
    mCaptured.store(0, std::memory_order_relaxed);
    mDropped.store(0, std::memory_order_relaxed);
    mAborted.store(false, std::memory_order_relaxed);
    mTailFrames.store(0, std::memory_order_relaxed);
    mQuietRun.store(0, std::memory_order_relaxed);
    mTailCut.store(false, std::memory_order_relaxed);
}

void CaptureTap::setTail(int quietFrames, int limitFrames) noexcept
{
    // Negative lengths become 0, and a 0 in either value turns the tail off.
    mTailQuietFrames.store(std::max(0, quietFrames), std::memory_order_relaxed);
    mTailLimitFrames.store(std::max(0, limitFrames), std::memory_order_relaxed);
}

int CaptureTap::used() const noexcept
{
    const int n = mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire);
    // A negative difference means the writer has wrapped: with capacity 8, write 2 and read 6,
    // four frames are waiting.
    return n < 0 ? n + mCapacity : n;
}

void CaptureTap::writeBlock(const float* const* channels, int numChannels, int n, bool playing, bool invert,
                            int chainHoldFrames) noexcept
{
    int32_t state = mState.load(std::memory_order_acquire);
    if (state == armed && playing)
    {
        // A reset (cancel) since the load wins: the block is then not written.
        if (!mState.compare_exchange_strong(state, capturing, std::memory_order_acq_rel))
            return;
        state = capturing;
    }
    else if (state == capturing && !playing)
    {
        const bool keepsTail = mTailQuietFrames.load(std::memory_order_relaxed) > 0 &&
                               mTailLimitFrames.load(std::memory_order_relaxed) > 0;
        if (!keepsTail)
        {
            mState.compare_exchange_strong(state, finished, std::memory_order_acq_rel);
            return;
        }
        // Cleared before the state changes, so each new tail is measured from zero, even after
        // playback resumed during an earlier one.
        mTailFrames.store(0, std::memory_order_relaxed);
        mQuietRun.store(0, std::memory_order_relaxed);
        if (!mState.compare_exchange_strong(state, ringingOut, std::memory_order_acq_rel))
            return;
        state = ringingOut;
    }
    else if (state == ringingOut && playing)
    {
        // Played again before the tail died away: the take goes on.
        if (!mState.compare_exchange_strong(state, capturing, std::memory_order_acq_rel))
            return;
        state = capturing;
    }
    if ((state != capturing && state != ringingOut) || n <= 0)
        return;
    // The block in which playback stopped is stored too when a tail is kept, as the tail's first.
    store(channels, numChannels, n, invert);
    if (state == ringingOut)
        followTail(channels, numChannels, n, chainHoldFrames);
}

void CaptureTap::store(const float* const* channels, int numChannels, int n, bool invert) noexcept
{
    // One slot stays empty to tell a full ring from an empty one. A block that does not fit is
    // dropped whole and counted.
    const int freeFrames = mCapacity - 1 - used();
    if (mCapacity == 0 || numChannels <= 0 || channels == nullptr || freeFrames < n)
    {
        mDropped.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
        return;
    }

    const float* left = channels[0];
    // With one channel both sides get the same signal.
    const float* right = channels[std::min(1, numChannels - 1)];
    const int write = mWrite.load(std::memory_order_relaxed);
    // Splits the copy at the end of the ring: capacity 8, write 6 and n 4 give two frames at the
    // end and two at the start.
    const int firstRun = std::min(n, mCapacity - write);
    const auto copyRun = [invert](float* to, const float* from, int count)
    {
        if (invert)
            juce::FloatVectorOperations::negate(to, from, count);
        else
            std::memcpy(to, from, sizeof(float) * static_cast<size_t>(count));
    };
    copyRun(mLeft.data() + write, left, firstRun);
    copyRun(mRight.data() + write, right, firstRun);
    if (firstRun < n)
    {
        copyRun(mLeft.data(), left + firstRun, n - firstRun);
        copyRun(mRight.data(), right + firstRun, n - firstRun);
    }
    mCaptured.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
    // Published after the copies, so the reader never sees an index ahead of its samples.
    mWrite.store((write + n) % mCapacity, std::memory_order_release);
}

void CaptureTap::followTail(const float* const* channels, int numChannels, int n, int chainHoldFrames) noexcept
{
    // Without channels the peak stays 0 and the block counts as silence.
    float peak = 0.0f;
    if (channels != nullptr && numChannels > 0)
        for (int c = 0; c < std::min(2, numChannels); ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax(channels[c], n);
            peak = std::max({peak, std::abs(range.getStart()), std::abs(range.getEnd())});
        }
    // The chain's hold can lengthen the required silence but not shorten it.
    const int quietFrames = std::max(mTailQuietFrames.load(std::memory_order_relaxed), chainHoldFrames);
    const int limitFrames = mTailLimitFrames.load(std::memory_order_relaxed);
    // One loud block starts the count again. With 1000 quiet frames required and blocks of 256,
    // the fourth quiet block in a row ends the tail.
    const int quiet = peak < tailSilenceLevel ? mQuietRun.load(std::memory_order_relaxed) + n : 0;
    const auto tail = mTailFrames.load(std::memory_order_relaxed) + static_cast<uint64_t>(n);
    mQuietRun.store(quiet, std::memory_order_relaxed);
    mTailFrames.store(tail, std::memory_order_relaxed);
    if (quiet < quietFrames && tail < static_cast<uint64_t>(limitFrames))
        return;
    // Marks a tail stopped by the limit while it was still sounding.
    if (quiet < quietFrames)
        mTailCut.store(true, std::memory_order_relaxed);
    // Succeeds only if the state is still ringingOut, so an abort during this block stands.
    int32_t expected = ringingOut;
    mState.compare_exchange_strong(expected, finished, std::memory_order_acq_rel);
}

// Takes up to maxFrames waiting frames and returns how many were copied, 0 when the ring is empty
// or not yet allocated.
int CaptureTap::read(float* left, float* right, int maxFrames) noexcept
{
    if (mCapacity == 0)
        return 0;
    const int available = std::min(used(), maxFrames);
    int read = mRead.load(std::memory_order_relaxed);
    for (int i = 0; i < available; ++i)
    {
        left[i] = mLeft[static_cast<size_t>(read)];
        right[i] = mRight[static_cast<size_t>(read)];
        read = read + 1 == mCapacity ? 0 : read + 1;
    }
    // Stored after the copy, since it allows the writer to reuse those slots.
    mRead.store(read, std::memory_order_release);
    return available;
}
} // namespace ovra
