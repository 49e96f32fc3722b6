/*
 * Runs the migration chain on project trees built in memory and checks which steps run from each
 * starting version, the notes they leave and the resulting properties. A bundle below version 4
 * enters at its own formatVersion, passes the remaining steps and leaves at 4, while one at 4 or
 * above stays as it is. The builders supply trees with zero-based numbers, sentinels and malformed
 * text. Comparisons use equalsWithSameType, so a right number stored as the wrong type still
 * fails.
 */
#include "project/MigrationChain.h"

#include "model/Identifiers.h"
#include "support/TreeBuilder.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;
using namespace ovra::project;
using ovra::test::node;

namespace
{
// Four banks of eight pads give the 32 that the pitch mode note counts. The index restarts at 0 in
// each bank.
juce::ValueTree fourBanks()
{
    juce::ValueTree pads(ids::pads);
    for (int b = 0; b < 4; ++b)
    {
        juce::ValueTree bank(ids::bank);
        for (int p = 0; p < 8; ++p)
            bank.appendChild(node(ids::pad, {{ids::index, p}}), nullptr);
        pads.appendChild(bank, nullptr);
    }
    return pads;
}

// The index "x" has no digits and reads as 0, so both segments end up numbered 1 and both are
// counted in the note.
juce::ValueTree numberedSequencer()
{
    return node(ids::sequencer, {{ids::activeSegment, 0}},
                {node(ids::segments, {},
                      {node(ids::segment, {{ids::index, 0}}), node(ids::segment, {{ids::index, "x"}})})});
}

// The three references cover a plain 0, the value -1 that must survive unchanged, and text with a
// leading space. Only the first and third are renumbered, hence "2 step" in the note. There is no
// activeSong here, so the 1 found after the run was added by the chain.
juce::ValueTree numberedSongs()
{
    return node(ids::songs, {},
                {node(ids::song, {{ids::index, 4}},
                      {node(ids::steps, {},
                            {node(ids::step, {{ids::segmentRef, 0}}), node(ids::step, {{ids::segmentRef, -1}}),
                             node(ids::step, {{ids::segmentRef, " 12"}})})})});
}
} // namespace

TEST(MigrationChain, VersionZeroRunsEveryStepWithNotesInOrder)
{
    auto pads = fourBanks();
    auto first = pads.getChild(0).getChild(0);
    first.setProperty(ids::channelAssignment, 3, nullptr);
    pads.getChild(1).getChild(5).setProperty(ids::channelAssignment, 7, nullptr);
    // This pad already has a mixGroup, so its channel 9 is not copied over it and the note counts
    // two pads, not three.
    pads.getChild(2).getChild(2).setProperty(ids::channelAssignment, 9, nullptr).setProperty(ids::mixGroup, 2, nullptr);

    ProjectBundle bundle = bundleFromBareState(node(
        ids::projectState, {},
        {pads, node(ids::metadata, {{ids::version, 1.2}}), numberedSequencer(), numberedSongs(),
         node(ids::mixes, {}, {node(ids::mix), node(ids::mix, {{ids::mixCaptured, true}}), node(ids::mix)})}));
    ASSERT_EQ(bundle.formatVersion, 0);

    juce::StringArray notes;
    // The result is true because the run includes the step from version 0, the one not marked
    // silent. Runs that start later return false even when they add a note.
    EXPECT_TRUE(runMigrationChain(bundle, notes));
    // The order of the notes is part of the check. One of the three mixes already carries its
    // marker, so two are reported and set to false.
    const juce::StringArray expected{
        "2 pads: group from choke channel",
        "32 pads: pitch mode sp1200",
        "metadata/version 1.2 retired",
        "2 mixes: marker absent (pre-23-1)",
        "Seg/song numbers kept (00-99): 2 seg, 1 song, 2 step",
    };
    EXPECT_EQ(notes.joinIntoString("\n"), expected.joinIntoString("\n"));
    EXPECT_EQ(bundle.formatVersion, 4);
    EXPECT_EQ(bundle.minReaderVersion, 4);

    EXPECT_TRUE(first.getProperty(ids::mixGroup).equalsWithSameType(3));
    EXPECT_EQ(first.getProperty(ids::pitchMode).toString(), "sp1200");
    EXPECT_FALSE(bundle.state.getChildWithName(ids::metadata).hasProperty(ids::version));
    const auto mixes = bundle.state.getChildWithName(ids::mixes);
    EXPECT_TRUE(mixes.getChild(0).getProperty(ids::mixCaptured).equalsWithSameType(false));
    EXPECT_TRUE(mixes.getChild(1).getProperty(ids::mixCaptured).equalsWithSameType(true));

    const auto sequencer = bundle.state.getChildWithName(ids::sequencer);
    EXPECT_TRUE(sequencer.getProperty(ids::activeSegment).equalsWithSameType(1));
    EXPECT_TRUE(sequencer.getChild(0).getChild(1).getProperty(ids::index).equalsWithSameType(1)); // "x" counts as 0
    const auto steps = bundle.state.getChildWithName(ids::songs).getChild(0).getChild(0);
    EXPECT_TRUE(steps.getChild(0).getProperty(ids::segmentRef).equalsWithSameType(1));
    // -1 is not a segment number. Bumping it would give 0 and turn it into a different reference.
    EXPECT_TRUE(steps.getChild(1).getProperty(ids::segmentRef).equalsWithSameType(-1));
    EXPECT_TRUE(steps.getChild(2).getProperty(ids::segmentRef).equalsWithSameType(13));
    EXPECT_TRUE(bundle.state.getChildWithName(ids::songs).getProperty(ids::activeSong).equalsWithSameType(1));
}

TEST(MigrationChain, LaterVersionsRunOnlyTheirSilentSteps)
{
    // Version 3: a sequencer without activeSegment and nothing numbered.
    ProjectBundle v3;
    v3.formatVersion = 3;
    v3.minReaderVersion = 3;
    v3.state = node(ids::projectState, {}, {node(ids::sequencer)});
    juce::StringArray notes;
    EXPECT_FALSE(runMigrationChain(v3, notes));
    EXPECT_TRUE(notes.isEmpty());
    EXPECT_TRUE(v3.state.getChild(0).getProperty(ids::activeSegment).equalsWithSameType(1));
    EXPECT_EQ(v3.formatVersion, 4);

    // Version 2: pads are not touched, segments are renumbered, and the report is not updated.
    ProjectBundle v2;
    v2.formatVersion = 2;
    v2.state = node(ids::projectState, {}, {fourBanks(), numberedSequencer()});
    // The notes array is reused from the version 3 run. That run added nothing, so the text below
    // comes from this run alone.
    EXPECT_FALSE(runMigrationChain(v2, notes));
    EXPECT_EQ(notes.joinIntoString("|"), "Seg/song numbers kept (00-99): 2 seg, 0 song, 0 step");
    EXPECT_FALSE(v2.state.getChild(0).getChild(0).getChild(0).hasProperty(ids::pitchMode));

    // Version 4 and newer: nothing runs.
    for (int version : {4, 7})
    {
        ProjectBundle current;
        current.formatVersion = version;
        current.state = node(ids::projectState, {}, {numberedSequencer()});
        juce::StringArray none;
        EXPECT_FALSE(runMigrationChain(current, none));
        EXPECT_TRUE(none.isEmpty());
        EXPECT_EQ(current.formatVersion, version);
        EXPECT_TRUE(current.state.getChild(0).getProperty(ids::activeSegment).equalsWithSameType(0));
    }
}

TEST(MigrationChain, StepTableAndBump)
{
    const auto& steps = migrationSteps();
    const char* names[] = {"legacy-xml-to-v1", "receipts-v2", "history-v3", "seg-00-v4"};
    // Entry i starts from version i, so a step's position in the table must match the version it
    // upgrades.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(steps[static_cast<size_t>(i)].fromVersion, i);
        EXPECT_STREQ(steps[static_cast<size_t>(i)].name, names[i]);
        EXPECT_EQ(steps[static_cast<size_t>(i)].silent, i != 0);
    }

    // bumpNumber reads text leniently: "  7abc" counts as 7 and becomes the int 8. With true as
    // the last argument a negative value is left alone, even its string type; with false, "-3"
    // becomes -2. A missing property returns false.
    auto n = node(ids::step, {{ids::segmentRef, "-3"}, {ids::index, "  7abc"}});
    EXPECT_FALSE(bumpNumber(n, ids::segmentRef, true));
    EXPECT_TRUE(n.getProperty(ids::segmentRef).equalsWithSameType("-3"));
    EXPECT_TRUE(bumpNumber(n, ids::segmentRef, false));
    EXPECT_TRUE(n.getProperty(ids::segmentRef).equalsWithSameType(-2));
    EXPECT_TRUE(bumpNumber(n, ids::index, false));
    EXPECT_TRUE(n.getProperty(ids::index).equalsWithSameType(8));
    EXPECT_FALSE(bumpNumber(n, ids::stepId, false));
}
