/*
 * Defines pthread_mutex_lock and pthread_mutex_trylock in the test program itself, so that calls
 * to them land here. Each hands its return address to noteLock(), which notes it against the
 * calling thread's tCurrent, and then passes the mutex to the next definition, found with
 * RTLD_NEXT. As tCurrent is per thread, a lock taken on another thread does not reach this
 * thread's counter.
 */
#include "support/LockCounter.h"

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define OVRA_COUNT_LOCKS 0
#else
#define OVRA_COUNT_LOCKS 1
#endif

#if OVRA_COUNT_LOCKS
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace ovra::test
{
namespace
{
thread_local ThreadEventCounter* tCurrent = nullptr;
}

LockCounter::LockCounter() noexcept
    : ThreadEventCounter(tCurrent)
{
}

bool LockCounter::supported() noexcept
{
    return OVRA_COUNT_LOCKS != 0;
}

void noteLock(const void* caller) noexcept
{
    ThreadEventCounter::note(tCurrent, caller);
}
} // namespace ovra::test

#if OVRA_COUNT_LOCKS
namespace
{
using LockFunction = int (*)(pthread_mutex_t*);

LockFunction resolve(const char* name) noexcept
{
    return reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, name));
}

// Resolved before main, while the program still runs on one thread.
LockFunction realLock = resolve("pthread_mutex_lock");
LockFunction realTryLock = resolve("pthread_mutex_trylock");
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    ovra::test::noteLock(__builtin_return_address(0));
    // A lock taken during static initialisation can come before realLock has its value, so it is
    // resolved here.
    if (realLock == nullptr)
        realLock = resolve("pthread_mutex_lock");
    return realLock(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    ovra::test::noteLock(__builtin_return_address(0));
    if (realTryLock == nullptr)
        realTryLock = resolve("pthread_mutex_trylock");
    return realTryLock(mutex);
}
#endif
