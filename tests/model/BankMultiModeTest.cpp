/*
 * Checks how one source pad is spread over eight instances, by pitch (mode 1), level (mode 2) or
 * slices of its sample (mode 3). The build functions turn a pad into a snapshot without needing a
 * bank object. Applying a snapshot writes it into the bank's tree, creating the eight instances
 * when they are missing, and capturing reads it back. A cache beside them in the same tree keeps
 * one snapshot for each source pad and mode.
 */
#include "model/BankMultiMode.h"
#include "model/Identifiers.h"
#include "model/MultiPitchScales.h"

#include <gtest/gtest.h>

using ovra::BankMultiMode;
using ovra::MultiModeSnapshot;
using ovra::PadParameters;
namespace ids = ovra::ids;

namespace
{
// A bank tree with eight pads, as the pad manager builds it.
struct BankFixture : ::testing::Test
{
    // The tree comes before the pads because they are built on its children. A ValueTree is a
    // handle to shared data, so a change made through a pad shows in the bank as well.
    juce::ValueTree bank{ids::bank};
    std::vector<std::unique_ptr<PadParameters>> pads;

    BankFixture()
    {
        for (int p = 0; p < 8; ++p)
        {
            bank.appendChild(juce::ValueTree(ids::pad), nullptr);
            pads.push_back(std::make_unique<PadParameters>(bank.getChild(p), p, p + 1));
        }
    }
};

// The pointer to member picks one value out of each instance, so a whole row can be compared at
// once.
std::vector<float> field(const MultiModeSnapshot& s, float MultiModeSnapshot::Instance::*member)
{
    std::vector<float> values;
    for (const auto& entry : s.instances)
        values.push_back(entry.*member);
    return values;
}
} // namespace

using BankMultiModeBuild = BankFixture;
using BankMultiModeState = BankFixture;
using BankMultiModeCache = BankFixture;

TEST_F(BankMultiModeBuild, PitchUsesTheScaleClampedToItsTable)
{
    pads[2]->setVolume(0.4f);
    pads[2]->setPitch(5.0f);
    const auto s = BankMultiMode::buildPitchInstances(*pads[2], 2, 0);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.sourcePad, 2);
    // The pad's own pitch of 5 does not shift the row: the values come from the scale alone, while
    // the volume is taken over from the pad.
    EXPECT_EQ(field(s, &MultiModeSnapshot::Instance::pitch),
              (std::vector<float>{-16, -11, -7, -2, 2, 7, 11, 16}));
    EXPECT_EQ(s.instances[3].volume, 0.4f);
    // An index below the table gives the same snapshot as index 0, and 12, which is past its end,
    // gives the whole-tone row in steps of 2.
    EXPECT_EQ(BankMultiMode::buildPitchInstances(*pads[2], 2, -3), s);
    EXPECT_EQ(field(BankMultiMode::buildPitchInstances(*pads[2], 2, 12), &MultiModeSnapshot::Instance::pitch),
              (std::vector<float>{-8, -6, -4, -2, 0, 2, 4, 6}));
    EXPECT_EQ(ovra::multiPitchScales()[7].name, "Whole Tone");
}

TEST_F(BankMultiModeBuild, LevelRampsFromATenthToFullKeepingPitch)
{
    pads[0]->setPitch(4.0f);
    const auto s = BankMultiMode::buildLevelInstances(*pads[0], 0);
    EXPECT_EQ(s.mode, 2);
    EXPECT_FLOAT_EQ(s.instances[0].volume, 0.1f);
    // Seven equal steps lead from 0.1 to 1.0, so instance 3 has 0.1 + 3 * 0.9 / 7 = 0.485714.
    EXPECT_NEAR(s.instances[3].volume, 0.485714f, 1e-6f);
    EXPECT_FLOAT_EQ(s.instances[7].volume, 1.0f);
    EXPECT_EQ(s.instances[5].pitch, 4.0f);
}

TEST_F(BankMultiModeBuild, ChopCutsTheWindowOrTheWholeSample)
{
    struct Case
    {
        float start, end, firstStart, firstEnd, lastStart, lastEnd;
    };
    // A window from 0.2 to 0.6 gives eight slices of 0.05, the last starting at 0.2 + 7 * 0.05 =
    // 0.55. When the start lies behind the end, or both lie outside the sample, the slices cover 0
    // to 1 in steps of 0.125.
    const Case cases[] = {
        {0.2f, 0.6f, 0.2f, 0.25f, 0.55f, 0.6f},
        {0.6f, 0.2f, 0.0f, 0.125f, 0.875f, 1.0f},
        {-0.5f, 2.0f, 0.0f, 0.125f, 0.875f, 1.0f},
    };
    for (const auto& c : cases)
    {
        pads[1]->setStartPoint(c.start);
        pads[1]->setEndPoint(c.end);
        pads[1]->setLoopPoint(0.3f);
        const auto s = BankMultiMode::buildChopInstances(*pads[1], 1);
        EXPECT_EQ(s.mode, 3);
        EXPECT_FLOAT_EQ(s.instances[0].startPoint, c.firstStart);
        EXPECT_FLOAT_EQ(s.instances[0].endPoint, c.firstEnd);
        EXPECT_FLOAT_EQ(s.instances[7].startPoint, c.lastStart);
        EXPECT_FLOAT_EQ(s.instances[7].endPoint, c.lastEnd);
        // The pad's loop point of 0.3 is not carried into the slices.
        EXPECT_EQ(s.instances[4].loopPoint, 0.0f);
    }
}

TEST_F(BankMultiModeState, ModeZeroOnAFreshBankCreatesNothing)
{
    BankMultiMode multi(bank, 1);
    // There is no instance to return until a snapshot with a mode has been applied.
    EXPECT_EQ(multi.instance(0), nullptr);
    multi.applySnapshot(MultiModeSnapshot{});
    EXPECT_FALSE(bank.getChildWithName(ids::multiMode).isValid());
    EXPECT_EQ(multi.getActiveMode(), 0);
}

TEST_F(BankMultiModeState, ApplyBuildsTheTreeClampsAndSwitchesTheMode)
{
    BankMultiMode multi(bank, 1);
    auto s = BankMultiMode::buildLevelInstances(*pads[4], 4);
    // Each of these values is out of range. The three pitches are pulled to their nearest limit,
    // but a base speed of 40 is no valid choice and is left unwritten instead of being replaced.
    s.instances[0].turntableCleanPitch = 500.0f;
    s.instances[0].turntablePitch = -40.0f;
    s.instances[0].finePitchCents = 250.0f;
    s.instances[0].turntableBaseRpm = 40;
    multi.applySnapshot(s);

    ASSERT_NE(multi.instance(7), nullptr);
    EXPECT_EQ(multi.getActiveMode(), 2);
    EXPECT_EQ(multi.getSourcePad(), 4);
    // Pads are numbered through the banks, eight to each, so pad 4 of bank 1 is 1 * 8 + 4 = 12.
    EXPECT_EQ(multi.getSourcePadNumber(), 12);
    const auto& first = multi.instance(0)->getTree();
    EXPECT_EQ(static_cast<double>(first.getProperty(ids::turntableCleanPitch)), 120.0);
    EXPECT_EQ(static_cast<double>(first.getProperty(ids::turntablePitch)), -32.0);
    EXPECT_EQ(static_cast<double>(first.getProperty(ids::finePitchCents)), 100.0);
    EXPECT_FALSE(first.hasProperty(ids::turntableBaseRpm));
    EXPECT_EQ(multi.captureSnapshot().instances[5].volume, s.instances[5].volume);

    // The multi tree comes after the pads.
    EXPECT_EQ(bank.indexOf(multi.getMultiModeTree()), 8);
}

TEST_F(BankMultiModeState, InstancesFollowTheSourcePadsTriggerModeOnlyWhileActive)
{
    BankMultiMode multi(bank, 0);
    pads[3]->setTriggerMode(1);
    multi.applySnapshot(BankMultiMode::buildPitchInstances(*pads[3], 3, 1));
    // The mode was 1 when the snapshot was built, so the instances can hold the value for 0 only
    // by following the pad.
    pads[3]->setTriggerMode(0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(multi.instance(k)->getTree().getProperty(ids::triggerMode), "oneShot") << k;

    // Mode 0 ends the following but keeps the instances, which is why instance 0 can still be read
    // and still holds its last trigger mode.
    multi.applySnapshot(MultiModeSnapshot{});
    pads[3]->setTriggerMode(1);
    EXPECT_EQ(multi.instance(0)->getTree().getProperty(ids::triggerMode), "oneShot");
}

TEST_F(BankMultiModeState, ConstructionCompletesAPartialInstanceList)
{
    // Stands for a saved bank with three of its eight instances. It is attached before the object
    // is constructed, because the constructor is what fills the gap.
    juce::ValueTree multiTree(ids::multiMode);
    for (int k = 0; k < 3; ++k)
        multiTree.appendChild(juce::ValueTree(ids::multiInstance), nullptr);
    multiTree.setProperty(ids::multiActiveMode, 3, nullptr);
    multiTree.setProperty(ids::multiSourcePad, 5, nullptr);
    bank.appendChild(multiTree, nullptr);

    BankMultiMode multi(bank, 2);
    // Counted through the handle made above, which shows that the list was completed in place and
    // not exchanged for a new tree.
    EXPECT_EQ(multiTree.getNumChildren(), 8);
    EXPECT_NE(multi.instance(7), nullptr);
    EXPECT_EQ(multi.getActiveMode(), 3);
    EXPECT_EQ(multi.getSourcePad(), 5);
}

TEST_F(BankMultiModeCache, OneEntryPerSourceAndMode)
{
    BankMultiMode multi(bank, 0);
    auto first = BankMultiMode::buildPitchInstances(*pads[0], 0, 0);
    auto second = BankMultiMode::buildPitchInstances(*pads[0], 0, 2);
    multi.storeCacheEntry(first);
    // Same pad and mode but another scale: the scale is not part of the key, so this replaces the
    // first entry.
    multi.storeCacheEntry(second);
    const auto cache = bank.getChildWithName(ids::multiModeCache);
    EXPECT_EQ(cache.getNumChildren(), 1);
    EXPECT_EQ(multi.findCacheEntry(0, 1), second);

    multi.storeCacheEntry(BankMultiMode::buildLevelInstances(*pads[0], 0));
    EXPECT_EQ(cache.getNumChildren(), 2);
}

TEST_F(BankMultiModeCache, ChopEntryBelongsToItsSample)
{
    BankMultiMode multi(bank, 0);
    pads[1]->resetSampleInfo("A");
    multi.storeCacheEntry(BankMultiMode::buildChopInstances(*pads[1], 1));
    multi.storeCacheEntry(BankMultiMode::buildPitchInstances(*pads[1], 1, 0));
    // A new sample makes the stored slices meaningless, so the chop entry is no longer found. The
    // pitch entry does not depend on the sample and stays.
    pads[1]->resetSampleInfo("B");
    EXPECT_FALSE(multi.findCacheEntry(1, 3).has_value());
    EXPECT_TRUE(multi.findCacheEntry(1, 1).has_value());
}

TEST_F(BankMultiModeCache, EntryMissingAnInstanceIsNotFound)
{
    BankMultiMode multi(bank, 0);
    multi.storeCacheEntry(BankMultiMode::buildLevelInstances(*pads[0], 0));
    auto entry = bank.getChildWithName(ids::multiModeCache).getChild(0);
    // With seven instances left the entry is treated as absent, so a caller never gets a partly
    // filled snapshot from it.
    entry.removeChild(7, nullptr);
    EXPECT_FALSE(multi.findCacheEntry(0, 2).has_value());
}
