#pragma once

#include "realtime/AudioThreadWake.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// Lock-free ring of records between exactly one producer and one consumer (either may be
// the audio thread). Each index has a single writer: the producer copies its record first and
// then publishes the write index (release); the consumer copies records out and then
// publishes the read index (release). One slot always stays free, so read == write means
// empty and at most Capacity - 1 records wait. A full ring drops the new record, says so
// through push()'s result and counts it. A record pushed moves the wake count on
// (AudioThreadWake). Never allocates, locks or waits.
template <typename T, int32_t Capacity>
class SpscRing
{
    static_assert(Capacity >= 2, "one slot always stays free");

public:
    static constexpr int32_t capacity = Capacity;

    SpscRing() = default;
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    // Producer side. Returns false (and counts a drop) when the ring was full.
    bool push(const T& record) noexcept
    {
        const int32_t write = mWrite.load(std::memory_order_relaxed);
        const int32_t read = mRead.load(std::memory_order_acquire);
        if (next(write) == read)
        {
            mDropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        mRecords[static_cast<size_t>(write)] = record;
        mWrite.store(next(write), std::memory_order_release);
        AudioThreadWake::note();
        return true;
    }

    // Consumer side: hands every record waiting at the start of the call to apply, oldest
    // first, then frees their slots. Records pushed meanwhile wait for the next call.
    template <typename Apply>
    int drain(Apply&& apply)
    {
        int32_t read = mRead.load(std::memory_order_relaxed);
        const int32_t count = waitingFrom(read);
        for (int32_t i = 0; i < count; ++i)
        {
            apply(static_cast<const T&>(mRecords[static_cast<size_t>(read)]));
            read = next(read);
        }
        if (count > 0)
            mRead.store(read, std::memory_order_release);
        return count;
    }

    // Consumer side: copies at most maxRecords waiting records, oldest first; returns how many.
    int drainInto(T* out, int maxRecords) noexcept
    {
        if (out == nullptr || maxRecords <= 0)
            return 0;
        int32_t read = mRead.load(std::memory_order_relaxed);
        const int32_t count = waitingFrom(read) < maxRecords ? waitingFrom(read) : maxRecords;
        for (int32_t i = 0; i < count; ++i)
        {
            out[i] = mRecords[static_cast<size_t>(read)];
            read = next(read);
        }
        mRead.store(read, std::memory_order_release);
        return count;
    }

    // Consumer side: everything waiting is skipped.
    void skipAll() noexcept { mRead.store(mWrite.load(std::memory_order_acquire), std::memory_order_release); }

    // Either side, for display and tests: records waiting at this moment.
    int32_t waiting() const noexcept { return waitingFrom(mRead.load(std::memory_order_acquire)); }
    // Records the producer dropped because the ring was full.
    int32_t dropped() const noexcept { return mDropped.load(std::memory_order_relaxed); }

    // The index-level view of the consumer side: read the write index, copy the records from
    // the read index up to it, then publish the new read index. Indices wrap at Capacity.
    int32_t readIndex() const noexcept { return mRead.load(std::memory_order_acquire); }
    int32_t writeIndex() const noexcept { return mWrite.load(std::memory_order_acquire); }
    T at(int32_t index) const noexcept { return mRecords[static_cast<size_t>(wrap(index))]; }
    void setReadIndex(int32_t index) noexcept { mRead.store(wrap(index), std::memory_order_release); }

private:
    static constexpr int32_t next(int32_t index) noexcept { return index + 1 == Capacity ? 0 : index + 1; }
    static constexpr int32_t wrap(int32_t index) noexcept { return ((index % Capacity) + Capacity) % Capacity; }
    int32_t waitingFrom(int32_t read) const noexcept
    {
        const int32_t n = mWrite.load(std::memory_order_acquire) - read;
        return n < 0 ? n + Capacity : n;
    }

    std::atomic<int32_t> mRead{0};
    std::atomic<int32_t> mWrite{0};
    std::atomic<int32_t> mDropped{0};
    std::array<T, static_cast<size_t>(Capacity)> mRecords{};
};
} // namespace ovra
