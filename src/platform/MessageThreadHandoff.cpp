#include "platform/MessageThreadHandoff.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <exception>
#include <memory>

namespace ovra::util
{
namespace
{
enum JobState
{
    pending = 0,
    running = 1,
    withdrawn = 2,
};

struct PostedJob
{
    std::function<void()> job;
    std::atomic<int> state{pending};
    juce::WaitableEvent started;
    juce::WaitableEvent finished;
    std::exception_ptr error;
};

std::atomic<int> consecutiveTimeOuts{0};
std::atomic<bool> probePosted{false};

// Any message the message thread handles shows it is alive again.
void noteMessageThreadAlive()
{
    consecutiveTimeOuts.store(0);
}

bool isUnresponsive()
{
    return consecutiveTimeOuts.load() >= MessageThreadHandoff::timeOutsBeforeUnresponsive;
}

// While unresponsive, one cheap message asks whether the message thread lives again.
void postProbe()
{
    if (probePosted.exchange(true))
        return;
    if (!juce::MessageManager::callAsync([] {
            probePosted.store(false);
            noteMessageThreadAlive();
        }))
        probePosted.store(false);
}
} // namespace

bool MessageThreadHandoff::messageThreadExists()
{
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

bool MessageThreadHandoff::callerIsMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && (manager->isThisTheMessageThread() || manager->currentThreadHasLockedMessageManager());
}

int MessageThreadHandoff::run(const std::function<void()>& job, int timeoutMs)
{
    if (callerIsMessageThread())
    {
        job();
        return ranInline;
    }
    if (!messageThreadExists())
        return notPosted;
    if (isUnresponsive())
    {
        postProbe();
        return notPosted;
    }

    auto posted = std::make_shared<PostedJob>();
    posted->job = job;
    const bool queued = juce::MessageManager::callAsync([posted] {
        noteMessageThreadAlive();
        int expected = pending;
        if (!posted->state.compare_exchange_strong(expected, running))
            return; // withdrawn by its caller
        posted->started.signal();
        try
        {
            posted->job();
        }
        catch (...)
        {
            posted->error = std::current_exception();
        }
        posted->finished.signal();
    });
    if (!queued)
        return notPosted;

    if (!posted->started.wait(static_cast<double>(timeoutMs)))
    {
        int expected = pending;
        if (posted->state.compare_exchange_strong(expected, withdrawn))
        {
            consecutiveTimeOuts.fetch_add(1);
            return timedOut;
        }
        // It began just as the wait ended.
    }
    posted->finished.wait(-1.0);
    if (posted->error != nullptr)
        std::rethrow_exception(posted->error);
    return ranOnMessageThread;
}
} // namespace ovra::util
