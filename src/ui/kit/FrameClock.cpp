#include "ui/kit/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::ui
{
namespace
{
// The first frame a timer of the period started at the frame ticks at: a period later, and for
// an even period the even frame at or after that, so that the timers of even periods (the 30 Hz
// polls, the blinks, the slow watches) tick on the same frames whenever they were started.
std::int64_t firstDue(std::int64_t from, std::int64_t period)
{
    const auto due = from + period;
    return period % 2 == 0 && due % 2 != 0 ? due + 1 : due;
}
} // namespace

FrameClock::FrameClock() = default;

FrameClock::~FrameClock()
{
    mAlarm.cancel();
    for (auto* timer : mTimers)
        if (timer != nullptr)
            timer->mListed = false;
}

void FrameClock::setFrameMs(double frameMs)
{
    if (!(frameMs >= 1.0) || frameMs == mFrameMs)
        return;
    // The frames counted so far were of the old length: the running timers keep their due
    // moments on the new grid.
    for (auto* timer : mTimers)
        if (timer != nullptr)
            timer->mDueFrame = static_cast<std::int64_t>(
                std::llround(static_cast<double>(timer->mDueFrame) * mFrameMs / frameMs));
    mFrameMs = frameMs;
    schedule();
}

void FrameClock::setTimeSource(std::function<double()> nowMs)
{
    mNowMs = std::move(nowMs);
    schedule();
}

std::int64_t FrameClock::frameAt(double ms) const
{
    return static_cast<std::int64_t>(std::llround(ms / mFrameMs));
}

int FrameClock::runningTimers() const
{
    return static_cast<int>(
        std::count_if(mTimers.begin(), mTimers.end(), [](auto* t) { return t != nullptr; }));
}

void FrameClock::add(FrameTimer& timer)
{
    if (!timer.mListed)
    {
        mTimers.push_back(&timer);
        timer.mListed = true;
    }
}

void FrameClock::remove(FrameTimer& timer)
{
    if (!timer.mListed)
        return;
    timer.mListed = false;
    const auto found = std::find(mTimers.begin(), mTimers.end(), &timer);
    if (found == mTimers.end())
        return;
    // A tick walks the list: it is compacted once the tick is over.
    if (mTicking)
    {
        *found = nullptr;
        mHoles = true;
    }
    else
    {
        mTimers.erase(found);
    }
}

void FrameClock::tick()
{
    ++mTicks;
    const auto frame = frameAt(nowMs());
    {
        const juce::ScopedValueSetter<bool> ticking(mTicking, true);
        mTickFrame = frame;
        // The timers that end the frame come after the others, whatever these started.
        for (const auto place : {FrameTimer::Place::inFrame, FrameTimer::Place::endOfFrame})
            for (size_t i = 0; i < mTimers.size(); ++i)
            {
                auto* timer = mTimers[i];
                if (timer == nullptr || timer->mPlace != place || timer->mDueFrame > frame)
                    continue;
                timer->mDueFrame += timer->mPeriodFrames;
                // Frames missed (a long paint, a busy message thread) are not made up for.
                if (timer->mDueFrame <= frame)
                    timer->mDueFrame = firstDue(frame, timer->mPeriodFrames);
                timer->timerCallback();
            }
    }
    // A timer started again for this frame after its turn in it ticks at the next.
    for (auto* timer : mTimers)
        if (timer != nullptr && timer->mDueFrame <= frame)
            timer->mDueFrame = frame + 1;
    if (mHoles)
    {
        mTimers.erase(std::remove(mTimers.begin(), mTimers.end(), nullptr), mTimers.end());
        mHoles = false;
    }
    schedule();
}

double FrameClock::nextTickMs() const
{
    auto next = std::numeric_limits<std::int64_t>::max();
    for (const auto* timer : mTimers)
        if (timer != nullptr)
            next = std::min(next, timer->mDueFrame);
    return next == std::numeric_limits<std::int64_t>::max() ? -1.0 : static_cast<double>(next) * mFrameMs;
}

void FrameClock::schedule()
{
    // A tick schedules the next once its timers have run.
    if (mTicking)
        return;
    const auto next = nextTickMs();
    if (next < 0.0)
    {
        mAlarm.cancel();
        return;
    }
    mAlarm.setIn(next - nowMs());
}

FrameTimer::FrameTimer(Place place)
    : mShared(std::make_unique<FrameClock::Shared>())
    , mClock(&mShared->clock())
    , mPlace(place)
{
}

FrameTimer::FrameTimer(FrameClock& clock, Place place)
    : mClock(&clock)
    , mPlace(place)
{
}

FrameTimer::~FrameTimer()
{
    stopTimer();
}

void FrameTimer::startTimer(int intervalMs)
{
    if (intervalMs <= 0)
    {
        stopTimer();
        return;
    }
    auto& clock = *mClock;
    mIntervalMs = intervalMs;
    mPeriodFrames = std::max<std::int64_t>(1, std::llround(intervalMs / clock.mFrameMs));
    // Started from a tick, it counts from that tick's frame; a timer that ends the frame then
    // ticks at the end of this one.
    const auto from = clock.mTicking ? clock.mTickFrame : clock.frameAt(clock.nowMs());
    mDueFrame = clock.mTicking && mPlace == Place::endOfFrame ? from : firstDue(from, mPeriodFrames);
    clock.add(*this);
    clock.schedule();
}

void FrameTimer::stopTimer()
{
    if (mIntervalMs == 0 && !mListed)
        return;
    mIntervalMs = 0;
    mClock->remove(*this);
    mClock->schedule();
}
} // namespace ovra::ui
