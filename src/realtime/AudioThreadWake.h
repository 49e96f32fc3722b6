#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

namespace ovra
{
// The count of hand-overs to the audio thread: every type that hands data to the render (the
// rings, the published tables, the waking atomics below) moves it on after the data is in
// place. A render that reads the same count at the start of two blocks knows that nothing was
// handed over in between, so that a block at rest after a block at rest can leave out every
// step that would only find what the block before found. One count for the process: a
// hand-over to one engine wakes every engine's next block, which costs a block's full path
// and never a sample.
class AudioThreadWake
{
public:
    // Any thread, after the data the render is to see is stored.
    static void note() noexcept { sCount.fetch_add(1, std::memory_order_seq_cst); }
    // Any thread: the count so far.
    static uint64_t count() noexcept { return sCount.load(std::memory_order_seq_cst); }

private:
    static inline std::atomic<uint64_t> sCount{0};
};

// An atomic word that the render reads and another thread writes: a store that changes the
// value (its bytes) moves the wake count on, so a block at rest cannot miss it. Loads are
// plain atomic loads.
template <typename T>
class WakingAtomic
{
public:
    constexpr WakingAtomic() noexcept = default;
    constexpr WakingAtomic(T value) noexcept // NOLINT(google-explicit-constructor): reads as an atomic
        : mValue(value)
    {
    }
    WakingAtomic(const WakingAtomic&) = delete;
    WakingAtomic& operator=(const WakingAtomic&) = delete;

    T load(std::memory_order order = std::memory_order_seq_cst) const noexcept { return mValue.load(order); }
    operator T() const noexcept { return load(); } // NOLINT(google-explicit-constructor)

    void store(T value, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        (void) exchange(value, order);
    }
    T operator=(T value) noexcept
    {
        store(value);
        return value;
    }
    T exchange(T value, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        const T old = mValue.exchange(value, order);
        if (std::memcmp(&old, &value, sizeof(T)) != 0)
            AudioThreadWake::note();
        return old;
    }
    bool compare_exchange_strong(T& expected, T desired, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        return compare_exchange_strong(expected, desired, order, failureOrder(order));
    }
    bool compare_exchange_strong(T& expected, T desired, std::memory_order success,
                                 std::memory_order failure) noexcept
    {
        const T was = expected;
        return noteSwap(mValue.compare_exchange_strong(expected, desired, success, failure), was, desired);
    }
    bool compare_exchange_weak(T& expected, T desired, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        return compare_exchange_weak(expected, desired, order, failureOrder(order));
    }
    bool compare_exchange_weak(T& expected, T desired, std::memory_order success,
                               std::memory_order failure) noexcept
    {
        const T was = expected;
        return noteSwap(mValue.compare_exchange_weak(expected, desired, success, failure), was, desired);
    }
    T fetch_add(T delta, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        const T old = mValue.fetch_add(delta, order);
        if (delta != T{})
            AudioThreadWake::note();
        return old;
    }
    T fetch_sub(T delta, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        const T old = mValue.fetch_sub(delta, order);
        if (delta != T{})
            AudioThreadWake::note();
        return old;
    }
    T fetch_or(T bits, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        const T old = mValue.fetch_or(bits, order);
        if ((old | bits) != old)
            AudioThreadWake::note();
        return old;
    }
    T fetch_and(T bits, std::memory_order order = std::memory_order_seq_cst) noexcept
    {
        const T old = mValue.fetch_and(bits, order);
        if ((old & bits) != old)
            AudioThreadWake::note();
        return old;
    }

private:
    static constexpr std::memory_order failureOrder(std::memory_order order) noexcept
    {
        if (order == std::memory_order_acq_rel)
            return std::memory_order_acquire;
        if (order == std::memory_order_release)
            return std::memory_order_relaxed;
        return order;
    }
    static bool noteSwap(bool swapped, const T& was, const T& now) noexcept
    {
        if (swapped && std::memcmp(&was, &now, sizeof(T)) != 0)
            AudioThreadWake::note();
        return swapped;
    }

    std::atomic<T> mValue{};
};
} // namespace ovra
