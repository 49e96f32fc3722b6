#include "ui/kit/FrameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using ovra::ui::FrameClock;
using ovra::ui::FrameTimer;

namespace
{
// A timer that counts its ticks and runs what a test gives it.
class CountingTimer final : public FrameTimer
{
public:
    explicit CountingTimer(FrameClock& clock, Place place = Place::inFrame)
        : FrameTimer(clock, place)
    {
    }
    void timerCallback() override
    {
        ++ticks;
        if (onTick)
            onTick();
    }
    int ticks = 0;
    std::function<void()> onTick;
};

// The clock's time, driven by the test: each wake-up comes where the clock asked for it, late by
// the framework timer's rounding.
struct DrivenClock
{
    DrivenClock()
    {
        clock.setTimeSource([this] { return nowMs; });
    }

    // Advances to the moment and starts what the test starts there.
    void at(double ms) { nowMs = ms; }
    // Runs the clock's ticks up to the moment; how many there were.
    int runUntil(double endMs)
    {
        const int before = clock.tickCount();
        for (auto next = clock.nextTickMs(); next >= 0.0 && next <= endMs; next = clock.nextTickMs())
        {
            nowMs = std::max(nowMs, next + lateMs);
            clock.tick();
        }
        nowMs = std::max(nowMs, endMs);
        return clock.tickCount() - before;
    }

    FrameClock clock;
    double nowMs = 1000.0;
    double lateMs = 0.6;
};
} // namespace

// Timers of the views, started at moments of their own: the clock wakes only where one is due,
// and at most once a frame, however many timers run and whatever their phases.
TEST(FrameClock, TimersStartedAtTheirOwnMomentsShareTheWakeUpsOfTheirFrames)
{
    struct Case
    {
        const char* what;
        std::vector<int> intervalsMs;
        std::vector<int> ticksPerSecond;
        // The framework's own timers, one wake-up per distinct due time, woke about the sum.
        int mostWakeUps;
    };
    const std::vector<Case> cases = {
        {"three meters' polls of one rate", {33, 33, 33}, {30, 30, 30}, 30},
        {"a desk's poll and the main view's duties", {33, 83}, {30, 12}, 36},
        {"pad hits, lamps and song follow", {16, 33, 33}, {60, 30, 30}, 60},
        {"a desk's poll and a cursor blink", {33, 500}, {30, 2}, 30},
    };
    for (const auto& c : cases)
    {
        DrivenClock driven;
        std::vector<std::unique_ptr<CountingTimer>> timers;
        for (size_t i = 0; i < c.intervalsMs.size(); ++i)
        {
            driven.at(1000.0 + 3.7 * static_cast<double>(i + 1));
            timers.push_back(std::make_unique<CountingTimer>(driven.clock));
            timers.back()->startTimer(c.intervalsMs[i]);
        }
        driven.runUntil(2000.0);
        for (auto& t : timers)
            t->ticks = 0;
        const int wakeUps = driven.runUntil(12000.0);
        for (size_t i = 0; i < timers.size(); ++i)
            EXPECT_NEAR(timers[i]->ticks, 10 * c.ticksPerSecond[i], 1)
                << c.what << ": timer " << i << " keeps its rate";
        EXPECT_LE(wakeUps, 10 * c.mostWakeUps + 1) << c.what;
    }
}

TEST(FrameClock, ATimerThatEndsTheFrameStartedFromATickTicksInThatSameTick)
{
    DrivenClock driven;
    CountingTimer painter(driven.clock, FrameTimer::Place::endOfFrame);
    CountingTimer meter(driven.clock);
    int meterTick = -1;
    int paintsInMeterTicks = 0;
    // The window's painter: woken by a repaint, paints at the end of the frame, then rests.
    painter.onTick = [&]
    {
        if (driven.clock.tickCount() == meterTick)
            ++paintsInMeterTicks;
        painter.stopTimer();
    };
    // A meter's poll that asks for a repaint at every tick.
    meter.onTick = [&]
    {
        meterTick = driven.clock.tickCount();
        if (!painter.isTimerRunning())
            painter.startTimer(16);
    };
    meter.startTimer(33);
    const int wakeUps = driven.runUntil(2000.0);
    EXPECT_EQ(painter.ticks, meter.ticks) << "one paint for each poll";
    EXPECT_EQ(paintsInMeterTicks, meter.ticks) << "each in the poll's own tick";
    EXPECT_EQ(wakeUps, meter.ticks) << "no wake-up of its own for the paint";

    // Woken outside a tick (a click), it paints at the next frame.
    driven.at(driven.nowMs + 5.0);
    meter.stopTimer();
    painter.startTimer(16);
    const int before = painter.ticks;
    driven.runUntil(driven.nowMs + 40.0);
    EXPECT_EQ(painter.ticks, before + 1);
}

TEST(FrameClock, TimersStoppedOrDeletedInATickAreLeftOutAndAClockWithNoTimerRunningSleeps)
{
    DrivenClock driven;
    auto first = std::make_unique<CountingTimer>(driven.clock);
    CountingTimer second(driven.clock);
    CountingTimer third(driven.clock);
    auto fourth = std::make_unique<CountingTimer>(driven.clock);
    // The first stops the third before its turn; the second deletes the first, which ticked
    // already, and the fourth, which has not.
    first->onTick = [&] { third.stopTimer(); };
    second.onTick = [&]
    {
        first.reset();
        fourth.reset();
    };
    for (auto* t : {first.get(), &second, &third, fourth.get()})
        t->startTimer(33);
    EXPECT_EQ(driven.clock.runningTimers(), 4);
    EXPECT_EQ(driven.runUntil(driven.nowMs + 60.0), 1);
    EXPECT_EQ(third.ticks, 0) << "stopped in the tick, before its turn";
    EXPECT_EQ(second.ticks, 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(fourth, nullptr);
    EXPECT_EQ(driven.clock.runningTimers(), 1);
    second.onTick = nullptr;
    second.stopTimer();
    EXPECT_EQ(driven.clock.runningTimers(), 0);
    EXPECT_LT(driven.clock.nextTickMs(), 0.0) << "nothing runs: the clock sleeps";
    EXPECT_EQ(driven.runUntil(driven.nowMs + 1000.0), 0);
    EXPECT_EQ(second.getTimerInterval(), 0);
    second.startTimer(200);
    EXPECT_EQ(second.getTimerInterval(), 200) << "the interval asked for, not the frames it became";
    EXPECT_EQ(driven.runUntil(driven.nowMs + 1100.0), 5);
}
