/*
 * Checks how a pad stores regions and cue points as child nodes of its tree, and what it answers
 * when they are missing, malformed or too many. Writes go through the pad, or straight into the
 * tree where a test needs a record that the pad would not write. Several tests also look at the
 * children themselves, because creating a container node is a visible change to the tree.
 */
#include "model/Identifiers.h"
#include "model/PadParameters.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::PadCuePoint;
using ovra::PadParameters;
using ovra::PadRegion;
namespace ids = ovra::ids;

namespace
{
// The tree must be declared before the pad, which is built from it. Both refer to the same
// underlying node, so either one sees the other's writes.
struct PadFixture : ::testing::Test
{
    juce::ValueTree tree{ids::pad};
    PadParameters pad{tree, 0, 1};
};
} // namespace

using PadRegions = PadFixture;
using PadCuePoints = PadFixture;

TEST_F(PadRegions, AddCreatesTheChildAndStopsAtEight)
{
    EXPECT_EQ(pad.addRegion({0.0f, 0.1f, 2, "one"}), 0);
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(pad.addRegion({0.1f * static_cast<float>(k), 0.9f, k, {}}), k);
    EXPECT_EQ(pad.addRegion({}), -1);
    EXPECT_EQ(pad.regionCount(), 8);
    EXPECT_EQ(pad.getRegion(0), (PadRegion{0.0f, 0.1f, 2, "one"}));
}

TEST_F(PadRegions, ReplaceKeepsTheFirstEightAndEmptyLeavesAnEmptyChild)
{
    std::vector<PadRegion> ten(10);
    for (int k = 0; k < 10; ++k)
        ten[static_cast<std::size_t>(k)].colorIndex = k;
    // Ten records with colours 0 to 9 go in; 0 to 7 stay and the last two are dropped.
    pad.replaceRegions(ten);
    ASSERT_EQ(pad.regionCount(), 8);
    EXPECT_EQ(pad.getRegion(7).colorIndex, 7);

    pad.replaceRegions({});
    EXPECT_TRUE(tree.getChildWithName(ids::regions).isValid());
    EXPECT_EQ(pad.regionCount(), 0);
}

TEST_F(PadRegions, ReadOnlyAndClearingOperationsCreateNothing)
{
    pad.clearRegions();
    pad.setRegion(0, {});
    EXPECT_TRUE(pad.getRegions().empty());
    EXPECT_EQ(pad.getRegion(0), PadRegion{});
    EXPECT_EQ(tree.getNumChildren(), 0);
}

TEST_F(PadRegions, OutOfRangeIndexGivesTheDefaultAndMissingEndReadsOne)
{
    pad.addRegion({0.2f, 0.4f, 1, "x"});
    EXPECT_EQ(pad.getRegion(-1), PadRegion{});
    EXPECT_EQ(pad.getRegion(1), PadRegion{});
    auto region = tree.getChildWithName(ids::regions).getChild(0);
    region.removeProperty(ids::regionEnd, nullptr);
    EXPECT_EQ(pad.getRegion(0).end, 1.0f);
}

TEST_F(PadCuePoints, SetIgnoresBadSlotsAndUpdatesAnExistingOne)
{
    pad.setCuePoint(8, 0.5f);
    pad.setCuePoint(-1, 0.5f);
    // Has to come before the first valid write, which creates this child.
    EXPECT_FALSE(tree.getChildWithName(ids::cuePoints).isValid());

    pad.setCuePoint(3, 0.2f);
    pad.setCuePoint(3, 0.7f);
    EXPECT_EQ(tree.getChildWithName(ids::cuePoints).getNumChildren(), 1);
    EXPECT_EQ(pad.getCuePoint(3), 0.7f);
}

TEST_F(PadCuePoints, ListSkipsEntriesWithoutAValidSlot)
{
    // Asking for the container creates it when absent, so malformed entries can be appended before
    // any cue is set.
    auto cues = pad.cuePointsTree();
    juce::ValueTree noIndex(ids::cuePoint);
    noIndex.setProperty(ids::cuePosition, 0.3, nullptr);
    juce::ValueTree slotNine(ids::cuePoint);
    slotNine.setProperty(ids::index, 9, nullptr);
    cues.appendChild(noIndex, nullptr);
    cues.appendChild(slotNine, nullptr);
    pad.setCuePoint(1, 0.4f);

    EXPECT_EQ(pad.getCuePoints(), (std::vector<PadCuePoint>{{1, 0.4f}}));
}

TEST_F(PadCuePoints, MissingPositionReadsMinusOne)
{
    juce::ValueTree cue(ids::cuePoint);
    cue.setProperty(ids::index, 4, nullptr);
    pad.cuePointsTree().appendChild(cue, nullptr);
    // A missing position reads the same as a cue stored at -1.0.
    EXPECT_EQ(pad.getCuePoint(4), -1.0f);
}

TEST_F(PadCuePoints, ReplaceSkipsBadSlotsWithoutUsingPlacesAndEmptyCreatesNothing)
{
    pad.replaceCuePoints({});
    EXPECT_FALSE(tree.getChildWithName(ids::cuePoints).isValid());

    // Slot 9 comes first, followed by slots 0 to 7 and then slot 0 again at 0.8. Had slot 9 used
    // up a place, slot 7 would be lost; the late duplicate finds eight records stored and leaves
    // slot 0 at 0.0.
    std::vector<PadCuePoint> records{{9, 0.1f}};
    for (int k = 0; k < 9; ++k)
        records.push_back({k % 8, 0.1f * static_cast<float>(k)});
    pad.replaceCuePoints(records);
    const auto stored = pad.getCuePoints();
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_EQ(stored.front(), (PadCuePoint{0, 0.0f}));
}

TEST_F(PadCuePoints, EffectivePositionPrefersAStoredCueThenTheRegionStart)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::optional<float> storedCue;
        int regions;
        std::optional<float> expected;
    };
    // A stored cue decides the answer even when it is unusable: -1.0 or NaN gives no position
    // although region 2 exists. Only with no cue at all does slot 2 take the start of region 2,
    // here 0.4, which needs at least three regions.
    const Case cases[] = {
        {"stored cue", 0.25f, 0, 0.25f},
        {"cleared cue hides region", -1.0f, 3, std::nullopt},
        {"region start", std::nullopt, 3, 0.4f},
        {"too few regions", std::nullopt, 2, std::nullopt},
        {"cue beyond the end", 1.5f, 0, std::nullopt},
        {"nan cue", nan, 3, std::nullopt},
    };
    for (const auto& c : cases)
    {
        juce::ValueTree t(ids::pad);
        PadParameters p(t, 0, 1);
        for (int k = 0; k < c.regions; ++k)
            p.addRegion({k == 2 ? 0.4f : 0.1f, 0.9f, 0, {}});
        if (c.storedCue)
            p.setCuePoint(2, *c.storedCue);
        EXPECT_EQ(p.effectiveCuePosition(2), c.expected) << c.name;
    }
}
