// The pads' loader as the user reaches it: busy pads, the machine-memory refusal, the undo steps
// of loads and deletes and the cut of the playable range to the memory allowance.
#include "PadEditRig.h"

#include <gtest/gtest.h>

namespace ovra::test
{
// The first load cannot finish until messages are pumped, so the pad is certain to be busy when
// the second load is asked for.
TEST(UndoableSampleLoader, ASecondLoadOntoABusyPadFailsAndTheFirstCompletes)
{
    PadEditRig rig;
    auto& loader = rig.processor.getSampleLoader();
    const auto first = rig.writeTone("first.wav");
    // Empty means the callback has not run yet, which is different from a result that failed.
    std::optional<LoadResult> firstResult;
    std::optional<LoadResult> secondResult;
    loader.assignSampleToPadAsync(2, juce::URL(first), [&](LoadResult r) { firstResult = r; });
    loader.assignSampleToPadAsync(2, juce::URL(rig.writeTone("second.wav")),
                                  [&](LoadResult r) { secondResult = r; });
    // Checked before any pumping: the refusal has to arrive while assignSampleToPadAsync() is
    // still running.
    ASSERT_TRUE(secondResult.has_value());
    EXPECT_FALSE(secondResult->ok);
    EXPECT_EQ(secondResult->error, "pad busy");
    // The direct load obeys the same busy mark as the asynchronous one.
    EXPECT_EQ(loader.loadSampleFile(2, first).error, "pad busy");
    ASSERT_TRUE(PadEditRig::pumpUntil([&] { return firstResult.has_value(); }));
    EXPECT_TRUE(firstResult->ok) << firstResult->error;
    EXPECT_EQ(rig.idOf(2), first.getFullPathName());
    EXPECT_FALSE(loader.isBusy(2));
}

TEST(UndoableSampleLoader, InMachineModeATinyAllowanceRefusesBeforeTheEngineIsAsked)
{
    PadEditRig rig;
    auto& loader = rig.processor.getSampleLoader();
    int told = 0;
    loader.hooks.spModeActive = [] { return 1; };
    // Room for three samples, fewer than the file holds, so the load must be refused.
    loader.hooks.allowanceSamples = [](int) { return 3; };
    loader.hooks.onMemoryFull = [&told] { ++told; };
    const auto result = loader.loadSampleFile(1, rig.writeTone("big.wav"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "MEMORY FULL!");
    // The user is told once for the one refused load, and the pad stays empty.
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(rig.idOf(1).isEmpty());
}

// The first load fills an empty pad and leaves nothing to undo. The second replaces a sound, so
// its undo must bring back the kick and not an empty pad.
TEST(UndoableSampleLoader, OnlyALoadOntoAPadWithContentIsAnUndoStep)
{
    PadEditRig rig;
    const auto kick = rig.writeTone("kick.wav");
    rig.load(0, kick);
    EXPECT_FALSE(rig.history().getUndoManager().canUndo());
    rig.load(0, rig.writeTone("snare.wav", 0.2f));
    ASSERT_TRUE(rig.history().getUndoManager().canUndo());
    EXPECT_EQ(rig.history().getUndoManager().getUndoDescriptions()[0], "Load Sample");
    ASSERT_TRUE(rig.history().undo());
    EXPECT_EQ(rig.idOf(0), kick.getFullPathName());
}

TEST(UndoableSampleLoader, InMachineModeALoadEndsAtTheMemoryAllowance)
{
    PadEditRig rig;
    auto& loader = rig.processor.getSampleLoader();
    // The hooks have to be in place before the load, which consults them to place the end point.
    loader.hooks.spModeActive = [] { return 1; };
    loader.hooks.allowanceSamples = [](int) { return 26040; };
    loader.hooks.machineRate = [] { return 26040.0; };
    rig.load(3, rig.writeTone("long.wav", 0.5f, 52080, 1));
    // The whole file stays loaded and just the playable range is shortened: 26040 of 52080 samples
    // puts the end point at 0.5, and the coarse end fader at 0.5 * 128 = 64.
    ASSERT_EQ(loader.hooks.sampleLength(3), 52080);
    const auto& m = rig.pad(3).mirror();
    EXPECT_FLOAT_EQ(m.getFloat(PadMirrorField::startPoint), 0.0f);
    EXPECT_FLOAT_EQ(m.getFloat(PadMirrorField::endPoint), 0.5f);
    EXPECT_EQ(m.getInt(PadMirrorField::coarseStartFader), 0);
    EXPECT_EQ(m.getInt(PadMirrorField::fineStartFader), 0);
    EXPECT_EQ(m.getInt(PadMirrorField::coarseEndFader), 64);
    EXPECT_EQ(m.getInt(PadMirrorField::fineEndFader), 123);
}

TEST(UndoableSampleLoader, DeletingAnEmptyPadAddsNoStepAndAFailedLoadKeepsThePad)
{
    PadEditRig rig;
    auto& loader = rig.processor.getSampleLoader();
    loader.deletePadSample(6);
    EXPECT_FALSE(rig.history().getUndoManager().canUndo());

    const auto kick = rig.writeTone("kick.wav");
    // This pad was empty, so loading it adds no undo step, and the last check can expect an empty
    // history.
    rig.load(6, kick);
    const auto before = rig.capture();
    const auto broken = rig.folder.file("broken.wav");
    // The name ends in .wav but the content is text, so the load fails on reading the file, not
    // because it is missing.
    ASSERT_TRUE(broken.replaceWithText("not a sound"));
    EXPECT_FALSE(loader.loadSampleFile(6, broken).ok);
    rig.expectWorld(before, "after a failed load");
    EXPECT_FALSE(rig.history().getUndoManager().canUndo());
}
} // namespace ovra::test
