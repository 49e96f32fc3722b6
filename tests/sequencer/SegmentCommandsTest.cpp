/*
 * Checks the undoable edits of a segment: appending, duplicating and setting single properties. A
 * create function works out the edit, and for append and duplicate returns null when the edit is
 * refused; the history then performs the command and can undo it. The tests read the tree again
 * after each step, since it is the tree that must change and come back.
 */
#include "sequencer/SegmentCommands.h"

#include "model/TreeValues.h"
#include "support/SequencerProject.h"

#include <gtest/gtest.h>

using namespace ovra;

namespace
{
// The test framework builds a new fixture for each test, so the project and the callback count
// start afresh.
struct SegmentCommands : ::testing::Test
{
    test::SequencerProject project;
    int applied = 0;

    juce::ValueTree segment(int index) { return project.sequencer.segment(index).getSegmentTree(); }

    // Returns copies, so a result taken before an undo does not follow the tree and has to be read
    // again.
    std::vector<SequenceEvent> events(int index)
    {
        std::vector<SequenceEvent> found;
        for (const auto& child : project.sequencer.segment(index).getEventsTree())
            found.push_back(SegmentEvents::readEvent(child));
        return found;
    }

    template <typename Command>
    bool perform(std::unique_ptr<Command> command, const juce::String& name = "Edit")
    {
        // The callback has to be set while the pointer is still held here, as release hands the
        // command to the history. The command must not be null, so refused edits cannot go through
        // this helper.
        command->onApplied = [this] { ++applied; };
        return project.history.perform(command.release(), -1, name);
    }
};
} // namespace

TEST_F(SegmentCommands, AppendingToItselfDoublesEventsAndLengthAndUndoRestores)
{
    project.setSegment(1, 2);
    project.addEvent(1, 1, 0, 0, 1.0f, 100);
    project.addEvent(1, 2, 480, 0, 1.0f, 101);
    // Source and target are the same segment, so the append must add the two original events once
    // and not go on to copy its own copies.
    auto append = SegmentAppendCommand::create(&project.sequencer, 1, 1);
    ASSERT_NE(append, nullptr);
    ASSERT_TRUE(perform(std::move(append), "Append Segment"));
    auto after = events(1);
    ASSERT_EQ(after.size(), 4u);
    // Two bars of 4/4 at 960 ticks a quarter are 2 x 4 x 960 = 7680 ticks, so the events at 0 and
    // 480 land at 7680 and 8160.
    EXPECT_EQ(after[2].tick, 7680);
    EXPECT_EQ(after[3].tick, 8160);
    EXPECT_NE(after[2].eventId, 100);
    EXPECT_EQ(readInt(segment(1), ids::lengthBars, 0), 4);

    ASSERT_TRUE(project.history.undo());
    after = events(1);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].eventId, 100);
    EXPECT_EQ(after[1].eventId, 101);
    EXPECT_EQ(readInt(segment(1), ids::lengthBars, 0), 2);
    // The callback runs once for the edit and once for the undo.
    EXPECT_EQ(applied, 2);
}

TEST_F(SegmentCommands, AppendRefusesEmptySourcesAndOverlongResults)
{
    project.addEvent(2, 1, 0);
    EXPECT_EQ(SegmentAppendCommand::create(&project.sequencer, 5, 2), nullptr);
    EXPECT_TRUE(project.sequencer.hasSegment(5)) << "the lookup leaves the source behind";
    EXPECT_EQ(SegmentAppendCommand::create(nullptr, 2, 3), nullptr);
    EXPECT_EQ(SegmentAppendCommand::create(&project.sequencer, 2, 100), nullptr);
    EXPECT_EQ(SegmentAppendCommand::create(&project.sequencer, -1, 3), nullptr);

    // 60 + 40 bars would make 100, one over the limit of 99; with 59 the sum just fits.
    project.setSegment(2, 60);
    project.setSegment(3, 40);
    EXPECT_EQ(SegmentAppendCommand::create(&project.sequencer, 2, 3), nullptr);
    project.setSegment(2, 59);
    auto ok = SegmentAppendCommand::create(&project.sequencer, 2, 3);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->newLengthBars, 99);

    project.setSegment(4, 2, "3/4");
    project.setSegment(2, 1);
    auto shifted = SegmentAppendCommand::create(&project.sequencer, 2, 4);
    ASSERT_NE(shifted, nullptr);
    // The offset is the target's length in its own signature, 2 x 3 x 960 = 5760. It is already
    // worked out at creation, as this command is never performed.
    EXPECT_EQ(shifted->appendedEvents[0].tick, 5760);
}

TEST_F(SegmentCommands, DuplicateCopiesWithNewIdsAndRestoresTheActiveSegment)
{
    project.setSegment(2, 3, "7/8", 61.0);
    project.addEvent(2, 4, 100, 0, 1.0f, 50);
    // Gives the target an event of its own, which the duplicate replaces and the undo must bring
    // back with its old id.
    project.addEvent(5, 6, 0, 0, 1.0f, 60);
    juce::ValueTree sequencer = project.sequencer.getSequencerTree();
    // Neither the source nor the target, so the undo has to restore a remembered value to get back
    // to 9.
    sequencer.setProperty(ids::activeSegment, 9, nullptr);
    EXPECT_EQ(SegmentDuplicateCommand::create(&project.sequencer, 2, 2), nullptr);

    ASSERT_TRUE(perform(SegmentDuplicateCommand::create(&project.sequencer, 2, 5), "Duplicate Segment"));
    EXPECT_EQ(project.sequencer.getActiveSegment(), 5);
    ASSERT_EQ(events(5).size(), 1u);
    EXPECT_NE(events(5)[0].eventId, 50);
    EXPECT_EQ(segment(5).getProperty(ids::timeSignature).toString(), "7/8");
    EXPECT_EQ(readInt(segment(5), ids::lengthBars, 0), 3);

    ASSERT_TRUE(project.history.undo());
    EXPECT_EQ(project.sequencer.getActiveSegment(), 9);
    ASSERT_EQ(events(5).size(), 1u);
    EXPECT_EQ(events(5)[0].eventId, 60);
    EXPECT_EQ(events(2)[0].eventId, 50) << "the source is never written";
}

TEST_F(SegmentCommands, SinglePropertiesClampAndUndo)
{
    struct Case
    {
        int bars;
        int expectedBars;
    };
    // Lengths are held between 1 and 99 bars.
    for (const auto& c : std::vector<Case>{{0, 1}, {-4, 1}, {150, 99}, {12, 12}})
    {
        ASSERT_TRUE(perform(SegmentLengthCommand::create(&project.sequencer, 1, c.bars)));
        EXPECT_EQ(readInt(segment(1), ids::lengthBars, 0), c.expectedBars);
    }
    ASSERT_TRUE(perform(SegmentQuantizeCommand::create(&project.sequencer, 1, -3)));
    // The fallback of -1 differs from the expected 0, so a property that was never written would
    // fail here.
    EXPECT_EQ(readInt(segment(1), ids::quantize, -1), 0);
    ASSERT_TRUE(perform(SegmentQuantizeCommand::create(&project.sequencer, 1, 12)));
    // Quantize settings run from 0 to 9, so 12 is lowered to 9.
    EXPECT_EQ(readInt(segment(1), ids::quantize, -1), 9);
    ASSERT_TRUE(perform(SegmentSwingCommand::create(&project.sequencer, 1, 120.0)));
    EXPECT_EQ(readDouble(segment(1), ids::swing, 0.0), 100.0);
    ASSERT_TRUE(perform(SegmentSwingCommand::create(&project.sequencer, 1, -5.0)));
    EXPECT_EQ(readDouble(segment(1), ids::swing, 1.0), 0.0);

    // With no signature stored, the command takes 4/4 as the old value, so the undo writes "4/4"
    // instead of removing the property again. The empty text itself is stored unchanged.
    segment(1).removeProperty(ids::timeSignature, nullptr);
    ASSERT_TRUE(perform(SegmentTimeSignatureCommand::create(&project.sequencer, 1, "")));
    EXPECT_EQ(segment(1).getProperty(ids::timeSignature).toString(), "");
    ASSERT_TRUE(project.history.undo());
    EXPECT_EQ(segment(1).getProperty(ids::timeSignature).toString(), "4/4");

    // Unlike append, this command is still created without a sequencer. It performs successfully,
    // runs its callback and reports a default old length of 2, not the 12 bars set above.
    auto detached = SegmentLengthCommand::create(nullptr, 1, 5);
    detached->onApplied = [this] { ++applied; };
    const int before = applied;
    EXPECT_TRUE(detached->perform());
    EXPECT_EQ(applied, before + 1);
    EXPECT_EQ(detached->oldBars, 2);
}
