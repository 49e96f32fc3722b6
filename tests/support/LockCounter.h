#pragma once

#include <cstdint>

namespace ovra::test
{
// Counts the mutex locks (pthread_mutex_lock and pthread_mutex_trylock, which every
// std::mutex and juce::CriticalSection goes through) taken by the current thread while the
// object lives. Used to prove that audio-thread code takes no lock.
//
// Locks that a hosted plug-in's own code takes (HostedPluginCode.h) are counted apart, in
// pluginCount(): they are the plug-in's, not the host's.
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
    int64_t pluginCount() const noexcept { return mPluginCount; }
    // The first distinct addresses that counted ones return to (for CodeAddresses.h to name).
    static constexpr int maxCallers = 16;
    int callerCount() const noexcept { return mCallerCount; }
    const void* caller(int index) const noexcept { return mCallers[index]; }
    static bool supported() noexcept;

private:
    int64_t mCount = 0;
    int64_t mPluginCount = 0;
    const void* mCallers[maxCallers] = {};
    int mCallerCount = 0;
    void noteCaller(const void* caller) noexcept;
    LockCounter* mOuter = nullptr;
    friend void noteLock(const void* caller) noexcept;
};

// Called by the interposed functions with the address they return to.
void noteLock(const void* caller = nullptr) noexcept;
} // namespace ovra::test
