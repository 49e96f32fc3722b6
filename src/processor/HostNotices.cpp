#include "processor/HostNotices.h"

#include <memory>

namespace ovra
{
namespace
{
// The two sides of a hand-over of the message thread's part: the framework's thread waits
// inside a message of its own while the host's thread is the message thread, then takes the
// part back. `state` says whether the framework's thread came (1) or the host's thread stopped
// waiting for it first (2).
struct MessageThreadMeeting
{
    juce::WaitableEvent arrived;
    juce::WaitableEvent done;
    juce::WaitableEvent returned;
    std::atomic<int> state{0};
};

// Runs `tell` on the calling thread as the plug-in's message thread. False when the message
// thread did not come within the limit (nothing ran then).
template <typename Tell>
bool tellAsMessageThread(Tell&& tell, int limitMs)
{
    auto meeting = std::make_shared<MessageThreadMeeting>();
    const bool posted = juce::MessageManager::callAsync(
        [meeting]
        {
            int waiting = 0;
            if (!meeting->state.compare_exchange_strong(waiting, 1))
                return; // the host's thread no longer waits
            meeting->arrived.signal();
            meeting->done.wait(-1);
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            meeting->returned.signal();
        });
    if (!posted)
        return false;
    if (!meeting->arrived.wait(limitMs))
    {
        int waiting = 0;
        if (meeting->state.compare_exchange_strong(waiting, 2))
            return false;
        meeting->arrived.wait(-1); // it came just then
    }
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    {
        // The framework's thread goes back to its messages whatever the notice does.
        const juce::ScopeGuard handBack{[&meeting]
                                        {
                                            meeting->done.signal();
                                            meeting->returned.wait(-1);
                                        }};
        tell();
    }
    return true;
}
} // namespace

HostNotices::HostNotices(juce::AudioProcessor& processor)
    : mProcessor(processor)
    , mHostThread(std::this_thread::get_id())
{
}

HostNotices::~HostNotices()
{
    stopTimer();
    cancelPendingUpdate();
}

bool HostNotices::onHostsEventLoop()
{
    // The framework's own message thread is one of its threads; the host's never is.
    return juce::MessageManager::existsAndIsCurrentThread() && juce::Thread::getCurrentThread() == nullptr;
}

void HostNotices::forget() noexcept
{
    mForgotten.store(true);
    mPending.store(0);
    cancelPendingUpdate();
}

void HostNotices::noteParameterInfoChanged()
{
    if (mForgotten.load())
        return;
    mPending.fetch_or(parameterInfo);
    // New names are told at once where that can be: the host reads them again as it is told.
    if (onHostsEventLoop())
        tellNow();
    else
        triggerAsyncUpdate();
}

void HostNotices::noteSessionChanged()
{
    note(session);
}

void HostNotices::noteLatency(int samples)
{
    mLatency.store(samples);
    note(latency);
}

void HostNotices::note(int what)
{
    if (mForgotten.load())
        return;
    mPending.fetch_or(what);
    triggerAsyncUpdate();
}

void HostNotices::tellFromHostCall()
{
    if (!isPending())
        return;
    if (onHostsEventLoop())
    {
        tellNow();
        return;
    }
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread() || std::this_thread::get_id() != mHostThread)
        return; // told from the message thread once the host drives it
    if (tellAsMessageThread([this] { tellNow(); }, meetingLimitMs))
        cancelPendingUpdate();
}

void HostNotices::handleAsyncUpdate()
{
    if (onHostsEventLoop())
        tellNow();
    else if (isPending() && !isTimerRunning())
        startTimer(lookIntervalMs);
}

void HostNotices::timerCallback()
{
    if (!isPending())
        stopTimer();
    else if (onHostsEventLoop())
        tellNow();
}

void HostNotices::tellNow()
{
    stopTimer();
    const int pending = mPending.exchange(0);
    if (mForgotten.load())
        return;
    if ((pending & latency) != 0)
        mProcessor.setLatencySamples(mLatency.load());
    if ((pending & (parameterInfo | session)) != 0)
        mProcessor.updateHostDisplay(juce::AudioProcessor::ChangeDetails()
                                         .withParameterInfoChanged((pending & parameterInfo) != 0)
                                         .withNonParameterStateChanged((pending & session) != 0));
}
} // namespace ovra
