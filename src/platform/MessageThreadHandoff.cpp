/*
 * Passes a function to the message thread through a shared State, whose status settles by one
 * atomic exchange whether the job runs or the caller gives up. The caller posts runPostedJob,
 * waits a bounded time for `started`, then without limit for `finished`. Time-outs of all callers
 * add up in one counter; once it reaches the limit, run() posts pings instead of work until one of
 * them clears it.
 */
#include "platform/MessageThreadHandoff.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>

namespace ovra::platform
{
namespace
{
std::atomic<int> gConsecutiveTimeOuts{0};
// Set while a ping posted by run() is queued, so refused calls do not pile up more of them.
std::atomic<bool> gPingInFlight{false};

// A one-shot flag that a waiter can wait on, with or without a deadline.
class ManualResetEvent
{
public:
    void signal()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mSignalled = true;
        }
        mCondition.notify_all();
    }

    bool waitFor(int milliseconds)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return mSignalled; });
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mCondition.wait(lock, [this] { return mSignalled; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    bool mSignalled = false;
};

// A job leaves pending for running or for abandoned, whichever exchange comes first; only running
// leads to done.
enum Status
{
    pending = 0,
    running = 1,
    done = 2,
    abandoned = 3
};

// Owned by both the caller and the posted job, so a job reached after the caller gave up still
// finds a status to read.
struct State
{
    std::atomic<int> status{pending};
    ManualResetEvent started;
    ManualResetEvent finished;
    // The caller's function: only touched while the caller waits for `finished`.
    const std::function<void()>* function = nullptr;
    bool threw = false;
};

void logThrow(const char* what)
{
    std::cerr << "[Ovra:Handoff] the function ended by throwing: " << what << std::endl;
}

// Calls `fn`, keeping any exception on this side. True when it returned normally.
bool callKeepingExceptions(const std::function<void()>& fn)
{
    try
    {
        fn();
        return true;
    }
    catch (const std::exception& e)
    {
        logThrow(e.what());
    }
    catch (...)
    {
        logThrow("unknown exception");
    }
    return false;
}

void runPostedJob(const std::shared_ptr<State>& state)
{
    int expected = pending;
    if (!state->status.compare_exchange_strong(expected, running))
        return; // the caller gave up on it
    state->started.signal();
    // Its destructor runs after `threw` is stored, so the caller that `finished` wakes reads the
    // final value.
    struct Finish
    {
        State& s;
        ~Finish()
        {
            s.status.store(done);
            s.finished.signal();
        }
    } finish{*state};
    state->threw = !callKeepingExceptions(*state->function);
}

} // namespace

bool MessageThreadHandoff::callerIsMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    if (manager == nullptr)
        return false;
    return manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager();
}

bool MessageThreadHandoff::messageThreadExists()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

bool postLivenessPing()
{
    return juce::MessageManager::callAsync([] {
        gConsecutiveTimeOuts.store(0);
        gPingInFlight.store(false);
    });
}

int MessageThreadHandoff::consecutiveTimeOuts()
{
    return gConsecutiveTimeOuts.load();
}

MessageThreadHandoff::Result MessageThreadHandoff::run(const std::function<void()>& fn)
{
    if (!fn)
    {
        jassertfalse; // nothing to run is a caller's mistake
        return notRun;
    }

    // Posting and waiting here would deadlock, as the job could not run while this thread waits.
    if (MessageThreadHandoff::callerIsMessageThread())
        return callKeepingExceptions(fn) ? ranInline : threw;

    if (gConsecutiveTimeOuts.load() >= timeOutsBeforeUnresponsive)
    {
        bool expected = false;
        // A ping that could not be posted gives the flag back, so the next refused call tries
        // again.
        if (gPingInFlight.compare_exchange_strong(expected, true) && !postLivenessPing())
            gPingInFlight.store(false);
        return notRun;
    }

    auto state = std::make_shared<State>();
    state->function = &fn;
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr
        || !juce::MessageManager::callAsync([state] { runPostedJob(state); }))
        return notRun;

    if (!state->started.waitFor(startDeadlineMs))
    {
        int expected = pending;
        // Losing this exchange means the job began just as the deadline passed; it is then waited
        // for like any other.
        if (state->status.compare_exchange_strong(expected, abandoned))
        {
            gConsecutiveTimeOuts.fetch_add(1);
            return timedOut;
        }
    }

    // No deadline: the job is using the caller's function, which must outlive it.
    state->finished.wait();
    gConsecutiveTimeOuts.store(0);
    return state->threw ? threw : ranOnMessageThread;
}
} // namespace ovra::platform
