/*
 * Checks performance state that lasts longer than a block: mute, solo and live-erase flags, held
 * and trigger counts, and the targets of the renderer's mute ramps. Flags are set through the
 * engine and either read back directly or observed over rendered blocks. The ramps take up a
 * changed flag during a render, so their changes are counted from before to after a run of blocks.
 */
#include "engine/AudioEngine.h"

#include "support/EngineTestRig.h"

#include <gtest/gtest.h>

using PerformanceState = ovra::test::EngineTestRig;

TEST_F(PerformanceState, TheSoloCountFollowsChangesOnly)
{
    engine.setPadSoloed(3, true);
    engine.setPadSoloed(3, true);
    engine.setPadSoloed(4, true);
    EXPECT_EQ(engine.getSoloCount(), 2);
    engine.setPadSoloed(3, false);
    engine.setPadSoloed(3, false);
    EXPECT_EQ(engine.getSoloCount(), 1);
    EXPECT_TRUE(engine.isPadSoloed(4));
    EXPECT_FALSE(engine.isPadSoloed(3));
}

TEST_F(PerformanceState, PadsOutsideTheMachineAreIgnored)
{
    // The nearest numbers on either side of the valid range 0 to 31.
    for (int pad : {-1, 32})
    {
        engine.setPadMuted(pad, true);
        engine.setPadSoloed(pad, true);
        engine.setPadHeldForLiveErase(pad, true);
        EXPECT_FALSE(engine.isPadMuted(pad));
        EXPECT_FALSE(engine.isPadSoloed(pad));
        EXPECT_FALSE(engine.isPadHeldForLiveErase(pad));
    }
    EXPECT_EQ(engine.getSoloCount(), 0);
}

TEST_F(PerformanceState, PrepareBringsLightsHeldCountsAndRepeatsToRest)
{
    giveConstantSound(0, "test:dc");
    engine.pressPad(6, 1.0f);
    engine.startNoteRepeat(0, 240, 1.0f);
    render();
    // Bit 7 marks pad 7 as held by the sequencer, a second source of held counts beside the live
    // press on pad 6.
    engine.applySequencerState(1u << 7, false); // as the block's sequencer left it
    ASSERT_EQ(engine.heldCount(6), 1);
    ASSERT_EQ(engine.heldCount(7), 1);
    engine.prepareToPlay(26040.0, 512);
    EXPECT_EQ(engine.heldCount(6), 0);
    EXPECT_EQ(engine.heldCount(7), 0);
    engine.stopAllVoices();
    port.clear();
    for (int i = 0; i < 20; ++i)
        render();
    EXPECT_TRUE(padEvents(true).empty()) << "no repeat slot survived the prepare";
    EXPECT_EQ(engine.triggerCount(6), 1) << "trigger counts only grow";
}

TEST_F(PerformanceState, BlocksTouchOnlyTheMuteRampsWhoseTargetChanged)
{
    const auto changesAfter = [this](int blocks)
    {
        const int64_t before = engine.getRenderer().muteTargetChanges();
        for (int i = 0; i < blocks; ++i)
            render();
        return engine.getRenderer().muteTargetChanges() - before;
    };
    EXPECT_EQ(changesAfter(10), 0) << "every pad open, as the ramps start";
    engine.setPadMuted(5, true);
    EXPECT_EQ(changesAfter(10), 1);
    engine.setPadSoloed(2, true); // every other pad closes; 5 stays closed
    // Of the 32 pads, pad 2 stays open and pad 5 was closed already, which leaves 30 changes.
    EXPECT_EQ(changesAfter(10), 30);
    engine.setPadSoloed(2, false);
    engine.setPadMuted(5, false);
    // Both flags are cleared before the render, so the 31 closed pads open together; pad 2 was
    // open throughout.
    EXPECT_EQ(changesAfter(10), 31);
    EXPECT_EQ(changesAfter(10), 0);
}
