/*
 * Tests how a raised wake is delivered to its watchers later, from the message loop, and how a
 * tick attached to a wake stops its timer at rest and starts it again. Two helpers do the
 * observing: a timer that reports each step's busy answer to its tick, and a watcher that counts
 * what it is told. Real timer messages drive the steps, while the linger is measured on a clock
 * the tests move by hand, so each test has to pump messages before it looks at a result.
 */
#include "processor/ActivityWake.h"

#include "support/MessageOrder.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using ovra::ActivityTick;
using ovra::ActivityWake;

namespace
{
// A timer whose step says whether it is still busy, as the machine's watchers do.
class WatchingTimer final : public juce::Timer
{
public:
    // The tick gets a reference to the timer that owns it. The clock is set in the body, when
    // clockMs already has its starting value.
    WatchingTimer(int intervalMs, double lingerMs)
        : tick(*this, intervalMs, lingerMs)
    {
        // The linger runs on the test's clock: time passes when the test says so.
        tick.setClock([this] { return clockMs; });
    }
    // Stops the callbacks before the members they use, busy and tick, are destroyed.
    ~WatchingTimer() override { stopTimer(); }

    void timerCallback() override
    {
        ++steps;
        // An empty busy counts as idle. The step runs before tickEnded is entered, so clock time
        // added inside it already counts for this tick.
        tick.tickEnded(busy && busy());
    }

    ActivityTick tick;
    std::function<bool()> busy;
    int steps = 0;
    double clockMs = 1000.0;
};

class CountingWatcher final : public ActivityWake::Watcher
{
public:
    void activityRaised() override
    {
        ++heard;
        if (onHeard)
            onHeard();
    }
    // Runs inside the delivery, which lets a test change the watcher list while it is being
    // walked.
    std::function<void()> onHeard;
    int heard = 0;
};
} // namespace

TEST(ActivityWake, ABurstOfRaisesReachesEachWatcherOnceOnTheMessageThread)
{
    ActivityWake wake(false);
    CountingWatcher first;
    CountingWatcher second;
    wake.addWatcher(&first);
    wake.addWatcher(&second);
    wake.addWatcher(&first);

    for (int i = 0; i < 50; ++i)
        wake.raise();
    EXPECT_EQ(first.heard, 0) << "nothing is told inside the raise";
    // Whatever the raises posted is delivered before a message posted after them.
    ASSERT_TRUE(ovra::test::deliverEverythingPostedSoFar());
    EXPECT_EQ(wake.deliveries(), 1);
    EXPECT_EQ(first.heard, 1) << "a watcher added twice hears once";
    EXPECT_EQ(second.heard, 1);
}

TEST(ActivityWake, AWatcherRemovedByAnotherDuringADeliveryIsNotTold)
{
    ActivityWake wake(false);
    CountingWatcher first;
    CountingWatcher second;
    // Relies on watchers being told in the order they were added: second is still waiting its turn
    // when first removes it.
    first.onHeard = [&] { wake.removeWatcher(&second); };
    wake.addWatcher(&first);
    wake.addWatcher(&second);

    wake.raise();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return wake.deliveries() > 0; }, 60.0));
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 0);
}

TEST(ActivityTick, AtRestTheTimerStopsAfterItsLingerAndARaiseStartsItAgain)
{
    ActivityWake wake(false);
    WatchingTimer timer(5, 60.0);
    timer.tick.attach(&wake);
    timer.tick.wake();
    ASSERT_TRUE(timer.isTimerRunning());
    ASSERT_TRUE(timer.tick.sleeps());

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return timer.steps >= 3; }, 60.0));
    EXPECT_TRUE(timer.isTimerRunning()) << "it ticks through its linger";
    // The clock has stood still since the wake, so no number of ticks could end the linger. This
    // moves it by exactly the 60 ms needed.
    timer.clockMs += 60.0;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !timer.isTimerRunning(); }, 60.0))
        << "a tick with nothing to follow stops once its linger ran out";

    const int stepsAtRest = timer.steps;
    ASSERT_TRUE(ovra::test::pumpThroughTimerTicks(5, 3));
    EXPECT_EQ(timer.steps, stepsAtRest) << "asleep, it does not tick";

    wake.raise();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return timer.steps > stepsAtRest; }, 60.0));
    EXPECT_TRUE(timer.isTimerRunning());
    timer.clockMs += 60.0;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !timer.isTimerRunning(); }, 60.0))
        << "and sleeps again once the raise's linger ran out";
}

TEST(ActivityTick, ABusyStepKeepsTheTimerRunningUntilItsLingerAfterTheLastBusyStep)
{
    ActivityWake wake(false);
    WatchingTimer timer(5, 40.0);
    timer.tick.attach(&wake);
    int busySteps = 30;
    timer.busy = [&]
    {
        timer.clockMs += 10.0; // each step takes a quarter of the linger
        return --busySteps > 0;
    };
    timer.startTimer(5);

    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !timer.isTimerRunning(); }, 60.0));
    EXPECT_LE(busySteps, 0) << "it ran through every busy step";
    // Steps 1 to 29 answer busy, the last of them at clock 1290. Step 30 is the first idle one, at
    // 1300, and steps 31 to 33 bring the clock to 1330, where the 40 ms linger is used up: 33
    // steps in all.
    EXPECT_EQ(timer.steps, 30 + 3) << "and ticked on through the linger after the last one";
}

TEST(ActivityTick, AWakeThatNeverSleepsLeavesTheTimerToItsOwner)
{
    ActivityWake hosted(true);
    // With no linger and no busy step, a tick that sleeps would stop at its first step, so
    // reaching ten steps shows that this one does not.
    WatchingTimer timer(5, 0.0);
    timer.tick.attach(&hosted);
    timer.startTimer(5);
    EXPECT_FALSE(timer.tick.sleeps());

    ovra::test::pumpMessagesUntil([&] { return timer.steps >= 10; }, 60.0);
    EXPECT_GE(timer.steps, 10);
    EXPECT_TRUE(timer.isTimerRunning());

    WatchingTimer alone(5, 0.0);
    alone.startTimer(5);
    ovra::test::pumpMessagesUntil([&] { return alone.steps >= 5; }, 60.0);
    EXPECT_TRUE(alone.isTimerRunning()) << "without a wake nothing stops it either";
}

TEST(ActivityTick, ADisabledTickIsNotStartedByARaiseAndAnAttachedOneThatGoesIsForgotten)
{
    ActivityWake wake(false);
    WatchingTimer timer(5, 0.0);
    timer.tick.attach(&wake);
    timer.tick.setEnabled(false);
    wake.raise();
    // Waits for the delivery itself, since the timer would also be idle if the raise had not
    // arrived yet.
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return wake.deliveries() > 0; }, 60.0));
    EXPECT_FALSE(timer.isTimerRunning());

    timer.tick.setEnabled(true);
    {
        WatchingTimer gone(5, 0.0);
        gone.tick.attach(&wake);
    }
    wake.raise();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return wake.deliveries() > 1; }, 60.0))
        << "a watcher destroyed before the delivery is not called";
    // With a linger of zero the timer may have started, stepped once and stopped again by now, so
    // a counted step is accepted as well as a running timer.
    EXPECT_TRUE(timer.isTimerRunning() || timer.steps > 0);
}

// A watcher may outlive its wake (an owner torn down after the machine's wake): the wake tells
// it as it goes, and the tick forgets it instead of reaching it later (on its next attach or
// its destruction).
TEST(ActivityTick, ATickWhoseWakeGoesFirstForgetsItAndFollowsTheNextOne)
{
    WatchingTimer timer(5, 0.0);
    CountingWatcher other;
    // Held in an optional so that the wake can be destroyed while the timer and the other watcher
    // live on.
    std::optional<ActivityWake> first(std::in_place, false);
    timer.tick.attach(&*first);
    first->addWatcher(&other);
    ASSERT_TRUE(timer.tick.sleeps());

    first.reset();
    EXPECT_FALSE(timer.tick.sleeps()) << "the wake that went is no longer followed";

    ActivityWake next(false);
    timer.tick.attach(&next);
    EXPECT_TRUE(timer.tick.sleeps());
    next.raise();
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return next.deliveries() > 0; }, 60.0));
    EXPECT_TRUE(timer.isTimerRunning() || timer.steps > 0) << "the next wake starts the timer";
    // The first wake was never raised, and its going must not reach a watcher as activity.
    EXPECT_EQ(other.heard, 0);
}
