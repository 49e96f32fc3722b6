// The grid's timer at rest: with nothing playing, moving, lit or to build it ticks slowly, and
// the first tick that sees the transport run brings back the 16 ms tick with the playhead.
#include "ui/drumgrid/DrumGridRig.h"

#include "sequencer/InternalTransportSource.h"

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
    using Grid = DrumGridEditorComponent;
    ASSERT_TRUE(rig.grid.isTimerRunning());
    EXPECT_EQ(rig.grid.getTimerInterval(), Grid::timerPeriodMs);
    for (int tick = 0; tick < Grid::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_EQ(rig.grid.getTimerInterval(), Grid::idleTimerPeriodMs);

    auto& transport = rig.pads.processor.getEngine().getInternalTransport();
    transport.position.store(1.0);
    transport.playing.store(true);
    rig.grid.timerCallback();
    EXPECT_GE(rig.grid.playhead().tick, 0);
    EXPECT_EQ(rig.grid.getTimerInterval(), Grid::timerPeriodMs);
    for (int tick = 0; tick < 2 * Grid::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_EQ(rig.grid.getTimerInterval(), Grid::timerPeriodMs) << "playing keeps the fast tick";

    transport.playing.store(false);
    for (int tick = 0; tick <= Grid::quietTicks; ++tick)
        rig.grid.timerCallback();
    EXPECT_LT(rig.grid.playhead().tick, 0);
    EXPECT_EQ(rig.grid.getTimerInterval(), Grid::idleTimerPeriodMs);
    rig.grid.close();
}
} // namespace
} // namespace ovra::test
