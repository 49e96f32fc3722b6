/*
 * Gathers raises into one delivery on the message thread and runs the watchers' timers from it. A
 * delivery calls each watcher; an ActivityTick answers by touching its linger and starting its
 * timer, which tickEnded later stops. Watcher and wake point at each other, so adding, removing
 * and destroying change both sides together.
 */
#include "processor/ActivityWake.h"

#include <algorithm>

namespace ovra
{
ActivityWake::~ActivityWake()
{
    cancelPendingUpdate();
    // A watcher told may remove itself (or others): each one still on the wake hears it once.
    while (!mWatchers.empty())
    {
        auto* watcher = mWatchers.back();
        mWatchers.pop_back();
        watcher->mOn = nullptr;
        watcher->activityWakeGone(*this);
    }
}

void ActivityWake::addWatcher(Watcher* watcher)
{
    if (watcher == nullptr || watcher->mOn == this)
        return;
    if (watcher->mOn != nullptr)
        watcher->mOn->removeWatcher(watcher);
    mWatchers.push_back(watcher);
    watcher->mOn = this;
}

void ActivityWake::removeWatcher(Watcher* watcher)
{
    if (watcher == nullptr || watcher->mOn != this)
        return;
    mWatchers.erase(std::remove(mWatchers.begin(), mWatchers.end(), watcher), mWatchers.end());
    watcher->mOn = nullptr;
}

void ActivityWake::handleAsyncUpdate()
{
    ++mDeliveries;
    // A watcher may add or remove watchers: each one still registered hears it once.
    const auto watchers = mWatchers;
    // The loop walks a copy because a callback may change mWatchers; the lookup skips a watcher
    // removed meanwhile, whose pointer may already dangle.
    for (auto* watcher : watchers)
        if (std::find(mWatchers.begin(), mWatchers.end(), watcher) != mWatchers.end())
            watcher->activityRaised();
}

void ActivityTick::attach(ActivityWake* wake)
{
    if (mWake != nullptr)
        mWake->removeWatcher(this);
    mWake = wake;
    if (mWake != nullptr)
        mWake->addWatcher(this);
}

void ActivityTick::activityWakeGone(ActivityWake& wake)
{
    if (mWake == &wake)
        mWake = nullptr;
}

void ActivityTick::wake()
{
    if (!mEnabled)
        return;
    mLinger.touch(nowMs());
    if (!mIsRunning())
        mStart(mIntervalMs);
}

void ActivityTick::tickEnded(bool busy)
{
    if (!sleeps())
        return;
    // With a linger of 500 ms and the last touch at 1000, a quiet step at 1400 keeps the timer and
    // one at 1500 stops it.
    const double now = nowMs();
    if (busy)
        mLinger.touch(now);
    else if (!mLinger.lingers(now))
        mStop();
}
} // namespace ovra
