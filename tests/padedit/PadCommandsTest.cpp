// The pad commands that move settings and points: reset, copy and swap, region, trim, truncate.
#include "PadEditRig.h"

#include "padedit/PadParamResetCommand.h"
#include "padedit/PadPointCommands.h"
#include "padedit/PadTransferCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovra::test
{
// Values are held to their ranges when the command writes them, not when the snapshot is filled:
// NaN becomes 1, a cutoff of 50000 becomes 20000, and a mix group of 9 is kept as it is.
TEST(PadCommands, AResetSnapshotHoldsItsValuesToTheirRanges)
{
    PadEditRig rig;
    PadParamSnapshot snapshot;
    snapshot.stripFader = std::numeric_limits<float>::quiet_NaN();
    snapshot.multiFilterCutoff = 50000.0f;
    snapshot.mixGroup = 9;
    snapshot.pitch = -4.0f;
    PadParamResetCommand command(&rig.processor.getPadManager(), 3, PadParamSnapshot::capture(rig.pad(3)),
                                 snapshot);
    ASSERT_TRUE(command.perform());
    const auto& tree = rig.pad(3).getTree();
    EXPECT_DOUBLE_EQ(static_cast<double>(tree.getProperty(ids::stripFader)), 1.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(tree.getProperty(ids::multiFilterCutoff)), 20000.0);
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::mixGroup)), 9);
    // Undo writes back the state captured before the command was made, where this pad was in mix
    // group 4.
    ASSERT_TRUE(command.undo());
    EXPECT_EQ(static_cast<int>(tree.getProperty(ids::mixGroup)), 4);

    // Pads run from 0 to 31, so 32 is the first index that both perform and undo must refuse.
    PadParamResetCommand outside(&rig.processor.getPadManager(), 32, {}, {});
    EXPECT_FALSE(outside.perform());
    EXPECT_FALSE(outside.undo());
}

TEST(PadCommands, TransfersAreRefusedOntoItselfOntoAnInstrumentAndWhileLoading)
{
    PadEditRig rig;
    auto& pads = rig.processor.getPadManager();
    EXPECT_EQ(PadTransferCommand::makeCopy(pads, 0, 0), nullptr);
    EXPECT_EQ(PadTransferCommand::makeCopy(pads, 0, 32), nullptr);
    // A child tree of this type is what marks a pad as holding an instrument.
    rig.pad(5).getTree().appendChild(juce::ValueTree(ids::padInstrument), nullptr);
    EXPECT_EQ(PadTransferCommand::makeCopy(pads, 0, 5), nullptr);

    auto command = PadTransferCommand::makeSwap(pads, 0, 1);
    ASSERT_NE(command, nullptr);
    // The flag is set after the command was made, so perform has to look at it again and cannot
    // rely on the check in makeSwap.
    rig.pad(1).getTree().setProperty(ids::loading, true, nullptr);
    EXPECT_FALSE(command->perform());
}

TEST(PadCommands, RegionTrimAndTruncateWriteTheirValuesAndTellWhenApplied)
{
    PadEditRig rig;
    auto& pads = rig.processor.getPadManager();
    const auto points = PadPointState::capture(rig.pad(0));
    // The fader values match the points: 0.1 * 127 is 12.7, rounded up to 13, and 0.2 * 127 is
    // 25.4, rounded up to 26.
    RegionCommand region(&pads, 0, {}, {{0.1f, 0.2f, 1, "a"}}, points, {0.1f, 0.2f, 13, 0, 26, 127});
    ASSERT_TRUE(region.perform());
    EXPECT_EQ(rig.pad(0).regionCount(), 1);
    EXPECT_EQ(rig.pad(0).mirror().getInt(PadMirrorField::coarseStartFader), 13);
    ASSERT_TRUE(region.undo());
    EXPECT_EQ(rig.pad(0).regionCount(), 0);
    EXPECT_EQ(rig.pad(0).mirror().getInt(PadMirrorField::coarseStartFader), 0);

    TrimCommand instance(&pads, {0, 1, 0, 2}, points, {0.5f, 0.6f, 64, 0, 77, 127});
    EXPECT_TRUE(instance.perform()) << "a multi mode that is off: nothing written, still true";
    EXPECT_FLOAT_EQ(rig.pad(0).mirror().getFloat(PadMirrorField::startPoint), 0.0f);

    int applied = 0;
    // The callback runs after undo as well as after perform, which is why the count below is 2.
    TruncateCommand truncate([&applied] { ++applied; }, &pads, {7, 0, 0, 0},
                             TruncateState::capture(rig.pad(7)), {0.0f, 0.5f, 0.25f, 0, 0, 64, 127, 32, 0});
    ASSERT_TRUE(truncate.perform());
    EXPECT_FLOAT_EQ(rig.pad(7).mirror().getFloat(PadMirrorField::loopPoint), 0.25f);
    ASSERT_TRUE(truncate.undo());
    EXPECT_EQ(applied, 2);
    // Pad 40 does not exist, yet perform answers true and still calls back, unlike the reset
    // command, which answers false for such a pad.
    TruncateCommand gone([&applied] { ++applied; }, &pads, {40, 0, 0, 0}, {}, {});
    EXPECT_TRUE(gone.perform());
    EXPECT_EQ(applied, 3);
}
} // namespace ovra::test
