// The status line's countdown by ticks the test counts, and the waiting status that only a
// clear ends.
#include "ui/waveform/TimedStatus.h"

#include <gtest/gtest.h>

namespace ovra::test
{
TEST(TimedStatus, ATimedStatusGoesAtItsLastTick)
{
    ui::waveform::TimedStatus status;
    // The number is a count of ticks. tick() returns true just for the call that removes the text,
    // and false both before and after it.
    status.show("Cut 10 samples", 3);
    EXPECT_FALSE(status.tick());
    EXPECT_FALSE(status.tick());
    EXPECT_EQ(status.text(), "Cut 10 samples");
    EXPECT_TRUE(status.tick()) << "gone at the third tick";
    EXPECT_TRUE(status.text().isEmpty());
    EXPECT_FALSE(status.tick()) << "nothing more to count";
    EXPECT_FALSE(status.clearWaiting()) << "a timed status does not wait";
}

TEST(TimedStatus, AWaitingStatusStaysUntilItIsCleared)
{
    ui::waveform::TimedStatus status;
    // A count of 0 means the status waits, so ticking neither removes it nor reports an end.
    status.show("Analyzing...", 0);
    for (int i = 0; i < 500; ++i)
        EXPECT_FALSE(status.tick());
    EXPECT_EQ(status.text(), "Analyzing...");
    EXPECT_TRUE(status.clearWaiting());
    EXPECT_TRUE(status.text().isEmpty());
    EXPECT_FALSE(status.clearWaiting());
    // clear() also ends a timed status early and drops its remaining ticks.
    status.show("Exported", 5);
    status.clear();
    EXPECT_TRUE(status.text().isEmpty());
    EXPECT_EQ(status.ticksLeft(), 0);
}
} // namespace ovra::test
