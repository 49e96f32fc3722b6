#pragma once

#include "engine/PadCommand.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace ovra
{
// Lock-free ring of pad commands between exactly one producer (the message thread) and
// one consumer (the audio thread). Each index has a single writer; a writer copies its
// records first and then publishes its index with one atomic exchange. One slot always
// stays free, so read == write means empty and at most capacity - 1 commands wait.
// A full ring drops the new command and says so only through push()'s result.
class PadCommandRing
{
public:
    static constexpr int32_t capacity = 256;

    PadCommandRing() = default;
    PadCommandRing(const PadCommandRing&) = delete;
    PadCommandRing& operator=(const PadCommandRing&) = delete;

    // Producer side. Returns false when the ring was full and the command was dropped.
    bool push(const PadCommand& command) noexcept
    {
        const int32_t write = mWrite.load(std::memory_order_relaxed);
        const int32_t read = mRead.load(std::memory_order_acquire);
        int32_t space = read - write;
        if (space <= 0)
            space += capacity;
        if (space < 2)
            return false;

        mRecords[static_cast<size_t>(write)] = command;
        mWrite.exchange(write + 1 == capacity ? 0 : write + 1, std::memory_order_acq_rel);
        return true;
    }

    // Consumer side: hands every command waiting at the start of the call to apply, oldest
    // first, then frees their slots. Returns how many were handed over. Never allocates or
    // blocks; commands queued meanwhile wait for the next call.
    template <typename Apply>
    int drain(Apply&& apply)
    {
        const int32_t read = mRead.load(std::memory_order_relaxed);
        // Counted twice and the smaller count taken; records published meanwhile wait.
        const int32_t count = std::min(waiting(), waiting());
        if (count <= 0)
            return 0;

        // The run up to the end of the storage, then the run from its start.
        int32_t index = read;
        for (int32_t i = 0; i < count; ++i)
        {
            apply(static_cast<const PadCommand&>(mRecords[static_cast<size_t>(index)]));
            index = index + 1 == capacity ? 0 : index + 1;
        }
        mRead.exchange(index, std::memory_order_acq_rel);
        return count;
    }

    // Either side, for display and tests: commands waiting at this moment.
    int32_t waiting() const noexcept
    {
        const int32_t n = mWrite.load(std::memory_order_acquire) - mRead.load(std::memory_order_acquire);
        return n < 0 ? n + capacity : n;
    }

private:
    std::atomic<int32_t> mRead{0};
    std::atomic<int32_t> mWrite{0};
    std::array<PadCommand, capacity> mRecords{};
};
} // namespace ovra
