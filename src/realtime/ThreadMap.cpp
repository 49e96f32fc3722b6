/*
 * Counts, per thread, how many render scopes are open, and sends broken thread rules to one
 * handler shared by the whole process.
 */
#include "realtime/ThreadMap.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdio>

namespace ovra::threads
{
namespace
{
thread_local int tAudioDepth = 0;
thread_local int tRealTimeDepth = 0;

void defaultHandler(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "[Ovra:Threads] %s (%s:%d)\n", what, file, line);
    jassertfalse;
}

std::atomic<ViolationHandler> gHandler{&defaultHandler};
} // namespace

bool isAudioThread() noexcept
{
    return tAudioDepth > 0;
}

bool isRealTimeRender() noexcept
{
    // An offline scope nested in a live one leaves this depth at 1, so the thread still counts as
    // real-time.
    return tRealTimeDepth > 0;
}

ScopedAudioThread::ScopedAudioThread(bool realTime) noexcept
    : mRealTime(realTime)
{
    ++tAudioDepth;
    if (mRealTime)
        ++tRealTimeDepth;
}

ScopedAudioThread::~ScopedAudioThread()
{
    --tAudioDepth;
    if (mRealTime)
        --tRealTimeDepth;
}

ViolationHandler setViolationHandler(ViolationHandler handler) noexcept
{
    // Null is swapped for the default here, so reportViolation can call the handler unchecked.
    return gHandler.exchange(handler != nullptr ? handler : &defaultHandler);
}

void reportViolation(const char* what, const char* file, int line) noexcept
{
    gHandler.load()(what, file, line);
}
} // namespace ovra::threads
