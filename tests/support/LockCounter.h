#pragma once

#include "support/ThreadEventCounter.h"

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
class LockCounter : public ThreadEventCounter
{
public:
    LockCounter() noexcept;
    static bool supported() noexcept;
};

// Called by the interposed functions with the address they return to.
void noteLock(const void* caller = nullptr) noexcept;
} // namespace ovra::test
