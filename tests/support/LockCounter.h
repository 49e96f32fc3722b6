#pragma once

#include <cstdint>

namespace ovra::test
{
// Counts the mutex locks (pthread_mutex_lock and pthread_mutex_trylock, which every
// std::mutex and juce::CriticalSection goes through) taken by the current thread while the
// object lives. Used to prove that audio-thread code takes no lock.
//
// Works by interposing the two pthread functions in the test program; in sanitizer builds,
// whose runtimes interpose them themselves, nothing is counted and supported() is false.
class LockCounter
{
public:
    LockCounter() noexcept;
    ~LockCounter();
    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    int64_t count() const noexcept { return mCount; }
    static bool supported() noexcept;

private:
    int64_t mCount = 0;
    LockCounter* mOuter = nullptr;
    friend void noteLock() noexcept;
};

void noteLock() noexcept;
} // namespace ovra::test
