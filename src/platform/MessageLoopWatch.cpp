/*
 * A single worker thread sleeps on mWake until check() sets mAsked, then settles, probes the
 * message thread and perhaps starts a runner. mLock guards the two flags and the two counters; the
 * actions are called without it, so they may use check() or the counters themselves. Setting
 * mStopping ends the worker's waits early.
 */
#include "platform/MessageLoopWatch.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

namespace ovra::platform
{
MessageLoopWatch::MessageLoopWatch(Actions actions)
    : mActions(std::move(actions))
{
    mThread = std::thread([this] { run(); });
}

MessageLoopWatch::~MessageLoopWatch()
{
    {
        const std::scoped_lock guard(mLock);
        mStopping = true;
    }
    mWake.notify_all();
    if (mThread.joinable())
        mThread.join();
}

void MessageLoopWatch::check()
{
    {
        const std::scoped_lock guard(mLock);
        mAsked = true;
    }
    mWake.notify_all();
}

int64_t MessageLoopWatch::checksDone() const
{
    const std::scoped_lock guard(mLock);
    return mChecks;
}

int64_t MessageLoopWatch::startsDone() const
{
    const std::scoped_lock guard(mLock);
    return mStarts;
}

// True after the full time, false once the watch is stopping; a wake-up from check() does not
// shorten the wait.
bool MessageLoopWatch::waitOrStop(int milliseconds)
{
    std::unique_lock guard(mLock);
    return !mWake.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return mStopping; });
}

void MessageLoopWatch::run()
{
    for (;;)
    {
        {
            std::unique_lock guard(mLock);
            mWake.wait(guard, [this] { return mAsked || mStopping; });
            if (mStopping)
                return;
            // Cleared before the work, so a check asked for from here on gets a round of its own.
            mAsked = false;
        }
        if (!waitOrStop(settleMs))
            return;
        bool started = false;
        const bool attached = mActions.editorAttached && mActions.editorAttached();
        if (!attached && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            // The probe outlives the wait: a runner that comes later still finds it.
            const auto ran = std::make_shared<std::atomic<bool>>(false);
            juce::MessageManager::callAsync([ran] { ran->store(true); });
            constexpr int step = 10;
            // At most 30 steps of 10 ms; a probe that runs sooner ends the wait.
            for (int waited = 0; waited < probeWaitMs && !ran->load(); waited += step)
                if (!waitOrStop(step))
                    return;
            if (!ran->load() && mActions.start)
            {
                mActions.start();
                started = true;
            }
        }
        // Counted after `start` has returned; a round cut short by stopping is not counted.
        const std::scoped_lock guard(mLock);
        ++mChecks;
        if (started)
            ++mStarts;
    }
}
} // namespace ovra::platform
