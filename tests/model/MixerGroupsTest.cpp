/*
 * Strip values, names and colours of the mixer groups are stored sparsely under one groups node: a
 * default value is not kept, and a group that holds nothing is removed. The tests write through
 * MixerGroups and inspect the tree, or damage the tree by hand and check what the readers make of
 * it. Group numbers run from 1 to 32, while pads count from 0 to 31. The later tests work out
 * which pads belong to a group from the pads tree next to the groups node.
 */
#include "model/MixerGroups.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

#include <limits>

using ovra::StripField;
namespace ids = ovra::ids;

namespace
{
constexpr float groupsNaN = std::numeric_limits<float>::quiet_NaN();

// Four banks of eight pads, pad n in channel and group n + 1, as a new project has them.
juce::ValueTree makeDefaultPads()
{
    juce::ValueTree pads(ids::pads);
    for (int bank = 0; bank < 4; ++bank)
    {
        juce::ValueTree bankTree(ids::bank);
        bankTree.setProperty(ids::bankIndex, bank, nullptr);
        for (int position = 0; position < 8; ++position)
        {
            // Pad numbers run on across banks, and channels are one higher. Bank 1, position 2 is
            // pad 10 and gets 1 * 8 + 2 + 1 = 11. The index property holds only the position
            // within the bank.
            const int channel = bank * 8 + position + 1;
            juce::ValueTree pad(ids::pad);
            pad.setProperty(ids::index, position, nullptr);
            pad.setProperty(ids::channelAssignment, channel, nullptr);
            pad.setProperty(ids::mixGroup, channel, nullptr);
            bankTree.appendChild(pad, nullptr);
        }
        pads.appendChild(bankTree, nullptr);
    }
    return pads;
}

// Goes by child position and not by bankIndex, so it fits only a tree whose banks still stand in
// their first order.
juce::ValueTree padTree(const juce::ValueTree& root, int bank, int position)
{
    return root.getChildWithName(ids::pads).getChild(bank).getChild(position);
}

struct MixerGroupsTest : ::testing::Test
{
    MixerGroupsTest() { groups.ensure(); }

    juce::ValueTree groupsNode() const { return root.getChildWithName(ids::groups); }

    // Must stay above groups: members are initialised in order of declaration, and groups is built
    // from root.
    juce::ValueTree root{ids::projectState};
    ovra::MixerGroups groups{root};
};
} // namespace

TEST_F(MixerGroupsTest, EnsureCreatesOneEmptyGroupsNodeAndRunsTwiceWithoutChange)
{
    ASSERT_EQ(root.getNumChildren(), 1);
    EXPECT_EQ(groupsNode().getNumChildren(), 0);

    // Created after the fixture's own ensure(), so it counts only what the second call does.
    TreeChangeCounter counter(root);
    groups.ensure();
    EXPECT_EQ(counter.changes(), 0);
}

TEST_F(MixerGroupsTest, FaderBackToDefaultRemovesPropertyAndEmptyGroup)
{
    groups.setStripParam(3, StripField::fader, 0.5f);
    ASSERT_TRUE(groups.findGroup(3).isValid());
    EXPECT_EQ(static_cast<int>(groups.findGroup(3).getProperty(ids::groupIndex)), 3);

    // Setting the default erases the property, and as nothing else is left in group 3 its node
    // goes too. Reading still gives 1.0, since a missing group reads as defaults.
    groups.setStripParam(3, StripField::fader, 1.0f);
    EXPECT_FALSE(groups.findGroup(3).isValid());
    EXPECT_EQ(groupsNode().getNumChildren(), 0);
    EXPECT_EQ(groups.getStripParam(3, StripField::fader), 1.0f);
}

TEST_F(MixerGroupsTest, StripValuesAreClampedAndNonFiniteMeansDefault)
{
    const struct
    {
        StripField field;
        float value;
        bool stored;
        float read;
    } cases[] = {
        {StripField::gain, 30.0f, true, 24.0f},     {StripField::eqHigh, -20.0f, true, -12.0f},
        {StripField::compressor, 2.0f, true, 1.0f}, {StripField::fader, 9.0f, true, 3.9810717f},
        {StripField::gain, groupsNaN, false, 0.0f}, {StripField::fader, groupsNaN, false, 1.0f},
    };
    for (const auto& c : cases)
    {
        const auto& property = ovra::stripFieldProperty(c.field);
        SCOPED_TRACE(property.toString() + " " + juce::String(c.value));
        // The name keeps the node alive when a NaN case removes the strip value, so the property
        // check below has a group to look at.
        groups.setName(3, "keep the node");
        // Stores a valid value first. A NaN must then remove it; merely ignoring the write would
        // leave 0.5 behind and fail.
        groups.setStripParam(3, c.field, 0.5f);
        groups.setStripParam(3, c.field, c.value);

        const auto group = groups.findGroup(3);
        EXPECT_EQ(group.hasProperty(property), c.stored);
        if (c.stored)
        {
            EXPECT_EQ(static_cast<double>(group.getProperty(property)), static_cast<double>(c.read));
        }
        EXPECT_EQ(groups.getStripParam(3, c.field), c.read);
    }
}

TEST_F(MixerGroupsTest, NumbersOutsideTheRangeChangeNothing)
{
    TreeChangeCounter counter(root);
    for (int n : {0, 33, -1})
    {
        groups.setStripParam(n, StripField::gain, 5.0f);
        groups.setName(n, "name");
        // The given tree holds a name, so with a valid number it would create a group. Only the
        // number prevents that here.
        groups.replaceGroup(n, juce::ValueTree(ids::group).setProperty(ids::groupName, "x", nullptr));
        EXPECT_EQ(groups.getStripParam(n, StripField::fader), 1.0f);
        EXPECT_EQ(groups.getStripParam(n, StripField::gain), 0.0f);
        EXPECT_FALSE(groups.hasCustomName(n));
        EXPECT_FALSE(groups.hasStripValues(n));
        EXPECT_FALSE(groups.copyGroup(n).isValid());
        EXPECT_TRUE(groups.padsOfGroup(n).empty());
    }
    EXPECT_EQ(counter.changes(), 0);
}

TEST_F(MixerGroupsTest, NamesAndDefaultNames)
{
    groups.setName(5, "Drums");
    EXPECT_TRUE(groups.hasCustomName(5));
    EXPECT_EQ(groups.displayName(5), "Drums");

    // The name was the only value of group 5, so clearing it removes the whole node.
    groups.setName(5, {});
    EXPECT_FALSE(groups.findGroup(5).isValid());
    EXPECT_EQ(groups.displayName(5), "Group 5");
    // The default name is built from the number with no range check, so 40 and -2 give text as
    // well.
    EXPECT_EQ(groups.displayName(40), "Group 40");
    EXPECT_EQ(ovra::MixerGroups::defaultName(-2), "Group -2");

    // An empty name keeps a group that still holds a strip value.
    groups.setName(6, "Bass");
    groups.setStripParam(6, StripField::gain, 3.0f);
    groups.setName(6, {});
    ASSERT_TRUE(groups.findGroup(6).isValid());
    EXPECT_FALSE(groups.findGroup(6).hasProperty(ids::groupName));
}

TEST_F(MixerGroupsTest, ColourIsANumberOrDecimalDigits)
{
    // Strings must consist of digits only, with at least one digit. The 64-bit case is larger than
    // a signed 32-bit int can hold and must still count as a number.
    const struct
    {
        juce::var colour;
        bool expected;
    } cases[] = {
        {juce::var(16711680), true},   {juce::var(static_cast<juce::int64>(4278190080LL)), true},
        {juce::var(255.0), true},      {juce::var("255"), true},
        {juce::var("#ff0000"), false}, {juce::var("12a"), false},
        {juce::var(""), false},
    };
    for (const auto& c : cases)
    {
        // The same node comes back on each pass, and each case overwrites the colour of the one
        // before.
        auto group = groups.ensureGroup(9);
        group.setProperty(ids::groupColour, c.colour, nullptr);
        EXPECT_EQ(groups.hasColour(9), c.expected) << c.colour.toString();
    }
    EXPECT_FALSE(groups.hasColour(10));
}

TEST_F(MixerGroupsTest, LookupsTakeTheFirstNodeOfANumber)
{
    auto first = groups.ensureGroup(4);
    first.setProperty(ids::groupName, "first", nullptr);
    // Built by hand, because ensureGroup would return the first node and never make a duplicate.
    auto second = juce::ValueTree(ids::group);
    second.setProperty(ids::groupIndex, 4, nullptr).setProperty(ids::groupName, "second", nullptr);
    groupsNode().appendChild(second, nullptr);

    EXPECT_EQ(groups.displayName(4), "first");
    EXPECT_EQ(groups.ensureGroup(4), first);
    EXPECT_EQ(groupsNode().getNumChildren(), 2);

    // A node without groupIndex is no group 1..32.
    groupsNode().removeAllChildren(nullptr);
    groupsNode().appendChild(juce::ValueTree(ids::group).setProperty(ids::groupName, "none", nullptr),
                             nullptr);
    // The missing groupIndex reads as 0, which lies outside the range, so the node must not turn
    // up under any valid number.
    for (int n = 1; n <= 32; ++n)
        EXPECT_FALSE(groups.findGroup(n).isValid()) << n;
}

TEST_F(MixerGroupsTest, CopyAndReplaceSaveAndRestoreAGroup)
{
    groups.setName(7, "Keys");
    groups.setStripParam(7, StripField::eqLow, -4.0f);
    // The copy is detached from the tree, so it survives the removal below and can restore the
    // group.
    const auto saved = groups.copyGroup(7);
    ASSERT_TRUE(saved.isValid());
    const auto xmlBefore = groups.findGroup(7).toXmlString();

    // An invalid tree as the source means that the group had no state, so the live node is
    // removed.
    groups.replaceGroup(7, {});
    EXPECT_FALSE(groups.findGroup(7).isValid());

    groups.replaceGroup(7, saved);
    EXPECT_EQ(groups.findGroup(7).toXmlString(), xmlBefore);

    // Replacing a group with its own live node keeps it whole.
    groups.replaceGroup(7, groups.findGroup(7));
    EXPECT_EQ(groups.findGroup(7).toXmlString(), xmlBefore);
}

TEST_F(MixerGroupsTest, ReplaceWithANameOnlyCreatesTheNumberedGroup)
{
    // The source has no groupIndex; the number comes from the first argument.
    groups.replaceGroup(7, juce::ValueTree(ids::group).setProperty(ids::groupName, "Vox", nullptr));
    const auto group = groups.findGroup(7);
    ASSERT_TRUE(group.isValid());
    EXPECT_EQ(group.getProperty(ids::groupName).toString(), "Vox");
    EXPECT_EQ(static_cast<int>(group.getProperty(ids::groupIndex)), 7);

    groups.replaceGroup(7, juce::ValueTree(ids::group)); // holds no value
    EXPECT_FALSE(groups.findGroup(7).isValid());
}

TEST_F(MixerGroupsTest, ReadStripGivesTheSevenValuesWithTheirDefaults)
{
    EXPECT_EQ(groups.readStrip(4), ovra::StripValues{});
    groups.setStripParam(4, StripField::eqLowMid, 3.5f);
    groups.setStripParam(4, StripField::fader, 0.5f);
    const auto strip = groups.readStrip(4);
    EXPECT_EQ(strip[StripField::eqLowMid], 3.5f);
    EXPECT_EQ(strip[StripField::fader], 0.5f);
    EXPECT_EQ(strip[StripField::gain], 0.0f);
    EXPECT_EQ(groups.readStrip(33), ovra::StripValues{});
}

TEST_F(MixerGroupsTest, HasStripValuesNeedsAStripProperty)
{
    groups.setName(2, "Only a name");
    EXPECT_FALSE(groups.hasStripValues(2));
    // Written to the node directly, because setStripParam would drop a fader at its default.
    // Presence alone makes the group count as having strip values.
    groups.findGroup(2).setProperty(ids::stripFader, 1.0, nullptr);
    EXPECT_TRUE(groups.hasStripValues(2));
}

TEST_F(MixerGroupsTest, DefaultPadsMapEachGroupToOnePad)
{
    root.appendChild(makeDefaultPads(), nullptr);
    // Holds one entry for each pad, 32 in all, even though no group node exists yet.
    const auto table = groups.padGroupTable();
    ASSERT_EQ(table.size(), 32u);
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(groups.padsOfGroup(n), std::vector<int>{n - 1}) << "group " << n;
}

TEST_F(MixerGroupsTest, PadGroupsAreLimitedAndFallBackToTheChannel)
{
    root.appendChild(makeDefaultPads(), nullptr);
    // Numbers outside 1 to 32 move to the nearest end, and only a missing mixGroup falls back to
    // the channel. With both properties gone the result is group 1.
    padTree(root, 0, 2).setProperty(ids::mixGroup, 0, nullptr);  // pad 2 -> group 1
    padTree(root, 1, 0).setProperty(ids::mixGroup, 40, nullptr); // pad 8 -> group 32
    padTree(root, 1, 1).removeProperty(ids::mixGroup, nullptr);  // pad 9 -> its channel 10
    padTree(root, 1, 2).removeProperty(ids::mixGroup, nullptr);  // pad 10 -> 1
    padTree(root, 1, 2).removeProperty(ids::channelAssignment, nullptr);
    // Far beyond the range of an int, so the value has to be limited before it is converted.
    padTree(root, 1, 3).setProperty(ids::mixGroup, 1.0e12, nullptr); // pad 11 -> group 32

    // Pads are listed in ascending order: pad 0 by its own setting, pad 2 limited up from 0, and
    // pad 10 through the last fallback. Group 3 ends up empty because pad 2 was its only member.
    EXPECT_EQ(groups.padsOfGroup(1), (std::vector<int>{0, 2, 10}));
    EXPECT_EQ(groups.padsOfGroup(10), std::vector<int>{9});
    EXPECT_EQ(groups.padsOfGroup(32), (std::vector<int>{8, 11, 31}));
    EXPECT_TRUE(groups.padsOfGroup(3).empty());
}

TEST_F(MixerGroupsTest, RepeatedOrInvalidBanksAreIgnored)
{
    auto pads = makeDefaultPads();
    root.appendChild(pads, nullptr);

    auto repeated = pads.getChild(1).createCopy(); // bankIndex 1 again
    // If the repeated bank were read, its first pad, pad 8, would join group 20 beside pad 19.
    repeated.getChild(0).setProperty(ids::mixGroup, 20, nullptr);
    pads.appendChild(repeated, nullptr);
    auto outOfRange = pads.getChild(0).createCopy();
    // Bank numbers end at 3. The copied first pad is still in group 1, so reading this bank would
    // add an extra pad there.
    outOfRange.setProperty(ids::bankIndex, 4, nullptr);
    pads.appendChild(outOfRange, nullptr);
    // Inserted at the front to shift every bank by one child position, which must not matter while
    // the banks carry a bankIndex.
    pads.addChild(juce::ValueTree(ids::regions), 0, nullptr); // not a bank

    EXPECT_EQ(groups.padsOfGroup(20), std::vector<int>{19});
    EXPECT_EQ(groups.padsOfGroup(1), std::vector<int>{0});
}

TEST_F(MixerGroupsTest, BanksWithoutIndexCountTheirPosition)
{
    auto pads = makeDefaultPads();
    // The loop variable is a handle to the shared node, so the removal reaches the tree itself.
    for (auto bank : pads)
        bank.removeProperty(ids::bankIndex, nullptr);
    root.appendChild(pads, nullptr);
    // Group 17 belongs to the first pad of the third bank: position 2 gives 2 * 8 + 0 = 16.
    EXPECT_EQ(groups.padsOfGroup(17), std::vector<int>{16});
}
