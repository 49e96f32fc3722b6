// The grid's timer at rest: with nothing playing, moving, lit or to build it ticks slowly, and
// the first tick that sees the transport run brings back the 16 ms tick with the playhead.
#include "ui/drumgrid/DrumGridRig.h"

#include "processor/ActivityWake.h"
#include "sequencer/InternalTransportSource.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
TEST(DrumGridRestTimer, AtRestItTicksSlowlyAndPlayingBringsBackTheFastTick)
{
    DrumGridRig rig;
    rig.addEvent(0, 480);
    rig.open();
    ASSERT_TRUE(rig.grid.isTimerRunning());
    EXPECT_EQ(rig.grid.getTimerInterval(), ui::drumgrid::TickPace::activeMs);
    for (int tick = 0; tick < ui::drumgrid::TickPace::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_EQ(rig.grid.getTimerInterval(), ui::drumgrid::TickPace::idleMs);

    auto& transport = rig.pads.processor.getEngine().getInternalTransport();
    transport.position.store(1.0);
    transport.playing.store(true);
    rig.grid.timerCallback();
    EXPECT_GE(rig.grid.playhead().tick, 0);
    EXPECT_EQ(rig.grid.getTimerInterval(), ui::drumgrid::TickPace::activeMs);
    for (int tick = 0; tick < 2 * ui::drumgrid::TickPace::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_EQ(rig.grid.getTimerInterval(), ui::drumgrid::TickPace::activeMs) << "playing keeps the fast tick";

    transport.playing.store(false);
    for (int tick = 0; tick <= ui::drumgrid::TickPace::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_LT(rig.grid.playhead().tick, 0);
    EXPECT_EQ(rig.grid.getTimerInterval(), ui::drumgrid::TickPace::idleMs);
    rig.grid.close();
}

// With the standalone program's wake (one that sleeps) the tick stops at rest: nothing wakes the
// program until a raise (a start, a click, a key, a MIDI message) starts the 16 ms tick again.
TEST(DrumGridRestTimer, WithAWakeThatSleepsTheTickStopsAtRestAndARaiseStartsIt)
{
    DrumGridRig rig;
    ActivityWake wake(false);
    rig.grid.setActivityWake(&wake);
    rig.addEvent(0, 480);
    rig.open();
    ASSERT_TRUE(rig.grid.isTimerRunning());
    for (int tick = 0; tick < ui::drumgrid::TickPace::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_FALSE(rig.grid.isTimerRunning()) << "at rest the tick stops";

    wake.raise();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.grid.isTimerRunning(); }, 60.0)) << "a raise starts it";
    EXPECT_EQ(rig.grid.getTimerInterval(), ui::drumgrid::TickPace::activeMs);

    auto& transport = rig.pads.processor.getEngine().getInternalTransport();
    transport.position.store(1.0);
    transport.playing.store(true);
    for (int tick = 0; tick < 2 * ui::drumgrid::TickPace::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_GE(rig.grid.playhead().tick, 0);
    EXPECT_TRUE(rig.grid.isTimerRunning()) << "playing keeps the tick";
    EXPECT_EQ(rig.grid.getTimerInterval(), ui::drumgrid::TickPace::activeMs);

    transport.playing.store(false);
    for (int tick = 0; tick <= ui::drumgrid::TickPace::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_LT(rig.grid.playhead().tick, 0);
    EXPECT_FALSE(rig.grid.isTimerRunning()) << "stopped again, the tick stops";

    rig.grid.close();
    wake.raise();
    ASSERT_TRUE(pumpMessagesUntil([&] { return wake.deliveries() >= 2; }, 60.0));
    EXPECT_FALSE(rig.grid.isTimerRunning()) << "a closed grid is not woken";
    rig.grid.setActivityWake(nullptr);
}
} // namespace
} // namespace ovra::test
