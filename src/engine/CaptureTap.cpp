#include "engine/CaptureTap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstring>

namespace ovra
{
void CaptureTap::prepare(int capacity)
{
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
    if (state == armed || state == capturing)
    {
        mAborted.store(true, std::memory_order_relaxed);
        mState.store(idle, std::memory_order_release);
    }
}

void CaptureTap::clearCounters() noexcept
{
    mRead.store(0, std::memory_order_release);
    mWrite.store(0, std::memory_order_release);
    mCaptured.store(0, std::memory_order_relaxed);
    mDropped.store(0, std::memory_order_relaxed);
    mAborted.store(false, std::memory_order_relaxed);
}

int CaptureTap::used() const noexcept
{
    const int n = mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire);
    return n < 0 ? n + mCapacity : n;
}

void CaptureTap::writeBlock(const float* const* channels, int numChannels, int n, bool playing,
                            bool invert) noexcept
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
        mState.compare_exchange_strong(state, finished, std::memory_order_acq_rel);
        return;
    }
    if (state != capturing || n <= 0)
        return;

    const int freeFrames = mCapacity - 1 - used();
    if (mCapacity == 0 || numChannels <= 0 || channels == nullptr || freeFrames < n)
    {
        mDropped.fetch_add(static_cast<uint64_t>(n), std::memory_order_relaxed);
        return;
    }

    const float* left = channels[0];
    const float* right = channels[std::min(1, numChannels - 1)];
    const int write = mWrite.load(std::memory_order_relaxed);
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
    mWrite.store((write + n) % mCapacity, std::memory_order_release);
}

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
    mRead.store(read, std::memory_order_release);
    return available;
}
} // namespace ovra
