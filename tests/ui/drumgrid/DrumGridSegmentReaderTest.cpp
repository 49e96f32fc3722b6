/*
 * Checks how the reader turns a segment's tree into a list of notes and keeps that list and its
 * two version counters in step with the tree. A segment that does not exist, a number out of range
 * or a null sequencer reads as empty and creates nothing. The general version rises with each
 * change tried, the other one only when something besides the notes changed, which lets a caller
 * tell the two kinds apart.
 */
#include "ui/drumgrid/DrumGridSegmentReader.h"

#include "support/SequencerProject.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovra::test
{
using ui::drumgrid::SegmentReader;

TEST(DrumGridSegmentReader, AMissingSegmentReadsEmptyAndReadingItMakesNone)
{
    SequencerProject project;
    SegmentReader reader;
    const int missing = 42;
    // The last check on this segment means something only if it did not exist to begin with.
    ASSERT_FALSE(project.sequencer.hasSegment(missing));
    EXPECT_EQ(reader.read(&project.sequencer, missing).getEventsTree().getNumChildren(), 0);
    EXPECT_TRUE(reader.notes(&project.sequencer, missing).empty());
    EXPECT_FALSE(project.sequencer.hasSegment(missing));
    EXPECT_TRUE(reader.notes(nullptr, 0).empty());
    EXPECT_TRUE(reader.notes(&project.sequencer, -1).empty());
    // The count is one past the last valid number.
    EXPECT_TRUE(reader.notes(&project.sequencer, SequencerState::segmentCount).empty());
}

// Each change of the tree, what the notes read after it and whether it counts as a change of
// the notes alone.
TEST(DrumGridSegmentReader, TheNotesFollowEveryChangeAndOnlyOtherChangesCountAsOther)
{
    SequencerProject project;
    const int segment = project.sequencer.getActiveSegment();
    const auto first = project.addEvent(segment, 3, 0);
    SegmentReader reader;
    // The first read comes before the changes, so the cases test a reader that already holds the
    // segment's notes.
    ASSERT_EQ(reader.notes(&project.sequencer, segment).size(), 1u);
    // Fetched again at each use. A ValueTree is a handle to shared data, so changing the one
    // returned changes the sequencer's own tree.
    const auto events = [&] { return project.sequencer.segment(segment).getEventsTree(); };

    // The cases share one project and build on each other, so their order counts: the tick stays
    // at 240, and the note removed is the one added just before.
    const struct
    {
        const char* change;
        std::function<void()> apply;
        size_t notes;
        int tickOfFirst;
        bool notesOnly;
    } cases[] = {
        {"a note's tick", [&] { events().getChild(0).setProperty(ids::tick, 240, nullptr); }, 1, 240, true},
        {"a note added", [&] { project.addEvent(segment, 4, 480); }, 2, 240, true},
        {"a note removed", [&] { events().removeChild(1, nullptr); }, 1, 240, true},
        {"the segment's length",
         [&]
         {
             juce::ValueTree tree = project.sequencer.segment(segment).getSegmentTree();
             tree.setProperty(ids::lengthBars, 4, nullptr);
         },
         1, 240, false},
    };
    for (const auto& c : cases)
    {
        // Both versions are taken before the change and compared after the notes are read again,
        // so it does not matter whether the reader counts a change at once or on the next read.
        const auto version = reader.version();
        const auto other = reader.otherVersion();
        c.apply();
        const auto& notes = reader.notes(&project.sequencer, segment);
        ASSERT_EQ(notes.size(), c.notes) << c.change;
        EXPECT_EQ(notes.front().eventId, first.eventId) << c.change;
        EXPECT_EQ(notes.front().tick, c.tickOfFirst) << c.change;
        EXPECT_GT(reader.version(), version) << c.change;
        EXPECT_EQ(reader.otherVersion() == other, c.notesOnly) << c.change;
    }
}
} // namespace ovra::test
