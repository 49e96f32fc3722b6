#include "hosting/HostedChangeWatch.h"

namespace ovra::hosted
{
ChangeWatch::~ChangeWatch()
{
    cancelPendingUpdate();
}

void ChangeWatch::parameterChanged(int parameterIndex) noexcept
{
    // A value moving inside a gesture is reported once, when the gesture ends.
    if (mQuiet.load() == 0 && mOpenGestures.load() == 0)
        note(parameterIndex);
}

void ChangeWatch::gestureBegan(int parameterIndex) noexcept
{
    (void)parameterIndex;
    if (mQuiet.load() == 0)
        mOpenGestures.fetch_add(1);
}

void ChangeWatch::gestureEnded(int parameterIndex) noexcept
{
    int open = mOpenGestures.load();
    while (open > 0 && !mOpenGestures.compare_exchange_weak(open, open - 1))
    {
    }
    if (mQuiet.load() == 0)
        note(parameterIndex);
}

void ChangeWatch::stateChanged() noexcept
{
    if (mQuiet.load() == 0)
        note(noParameter);
}

void ChangeWatch::reset() noexcept
{
    cancelPendingUpdate();
    mOpenGestures.store(0);
    mWaiting.store(nothingWaiting);
}

void ChangeWatch::note(int parameterIndex) noexcept
{
    // Only what the plug-in says on the message thread (its editor's) is taken: a plug-in whose
    // render reports its output parameters (meters, say) calls in from the audio thread, which
    // may not take the message queue's lock that posting the report costs. The settings such a
    // plug-in holds are still taken whole whenever the project's state is.
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;
    const int index = parameterIndex < 0 ? noParameter : parameterIndex;
    int waiting = mWaiting.load();
    for (;;)
    {
        // A second parameter before the report goes makes it a report of several.
        const int next = waiting == nothingWaiting || waiting == index ? index : noParameter;
        if (mWaiting.compare_exchange_weak(waiting, next))
            break;
    }
    triggerAsyncUpdate();
}

void ChangeWatch::handleAsyncUpdate()
{
    const int waiting = mWaiting.exchange(nothingWaiting);
    if (waiting == nothingWaiting || !onChange)
        return;
    onChange(Report{waiting});
}
} // namespace ovra::hosted
