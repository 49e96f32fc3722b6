#include "processor/ActivityWake.h"

#include <algorithm>

namespace ovra
{
void ActivityWake::addWatcher(Watcher* watcher)
{
    if (watcher != nullptr && std::find(mWatchers.begin(), mWatchers.end(), watcher) == mWatchers.end())
        mWatchers.push_back(watcher);
}

void ActivityWake::removeWatcher(Watcher* watcher)
{
    mWatchers.erase(std::remove(mWatchers.begin(), mWatchers.end(), watcher), mWatchers.end());
}

void ActivityWake::handleAsyncUpdate()
{
    ++mDeliveries;
    // A watcher may add or remove watchers: each one still registered hears it once.
    const auto watchers = mWatchers;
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
    const double now = nowMs();
    if (busy)
        mLinger.touch(now);
    else if (!mLinger.lingers(now))
        mStop();
}
} // namespace ovra
