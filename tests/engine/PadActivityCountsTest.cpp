/*
 * Drives the pad counters with live presses, sequencer hits and releases, and checks that the held
 * count adds up presses and sequencer light while trigger totals survive a clear.
 */
#include "engine/PadActivityCounts.h"

#include <gtest/gtest.h>

TEST(PadActivityCounts, LivePressesSequencerHitsAndReleasesCountApart)
{
    ovra::PadActivityCounts counts;
    counts.countLivePress(4);
    counts.countSequencerHit(4);
    counts.countSequencerHit(4);
    EXPECT_EQ(counts.triggerCount(4), 3);
    EXPECT_EQ(counts.liveTriggerCount(4), 1);
    EXPECT_EQ(counts.heldCount(4), 1);
    EXPECT_EQ(counts.lastTriggeredPad(), 4);
    // One press and two hits leave the serial at 1: sequencer hits do not advance it.
    EXPECT_EQ(counts.triggerSerial(), 1);

    counts.setSequencerLit(4, true);
    EXPECT_EQ(counts.heldCount(4), 2) << "held by the press and lit by the sequencer";
    counts.releaseHeld(4);
    // The second release finds no press left, so the remaining 1 is the sequencer's light.
    counts.releaseHeld(4);
    EXPECT_EQ(counts.heldCount(4), 1) << "a release never takes the held count below 0";
    counts.clearHeldAndLit();
    EXPECT_EQ(counts.heldCount(4), 0);
    EXPECT_EQ(counts.triggerCount(4), 3) << "the counts stay";
}

TEST(PadActivityCounts, PadsOutsideTheMachineCountNothingButStillMoveTheLastPad)
{
    ovra::PadActivityCounts counts;
    // The nearest values on either side of the valid pads 0 to 31.
    for (const int pad : {-1, 32})
    {
        counts.countLivePress(pad);
        counts.countSequencerHit(pad);
        counts.releaseHeld(pad);
        counts.setSequencerLit(pad, true);
        EXPECT_EQ(counts.triggerCount(pad), 0);
        EXPECT_EQ(counts.heldCount(pad), 0);
        EXPECT_EQ(counts.lastTriggeredPad(), pad);
    }
    EXPECT_EQ(counts.triggerSerial(), 2);
}
