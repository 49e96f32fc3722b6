/*
 * Runs ClearSequencerCommand through the model's edit history and compares the project tree, the
 * id counters and the transport before and after perform, undo and redo. The fixture's fill()
 * writes segments and songs straight into the tree, then has the counters worked out again from
 * what it wrote. A separate test feeds stored time signature texts, malformed ones included, to
 * the function that sets the transport's signature.
 */
#include "model/ClearSequencerCommand.h"

#include "model/SegmentEvents.h"
#include "model/SongSteps.h"
#include "support/ProjectModel.h"
#include "sequencer/ActiveSegmentTimeSignature.h"

#include <gtest/gtest.h>

using ovra::ClearSequencerCommand;
namespace ids = ovra::ids;

namespace
{
// GoogleTest builds a new fixture for each test, so a test starts with an empty model and calls
// fill() itself when it needs content.
struct ClearSequencer : ::testing::Test
{
    ProjectModel model;

    // Segments 2 and 5 with events (ids up to 41), 5 in 7/8 and active; songs 1 and 3
    // with steps (ids up to 17), song 3 active.
    void fill()
    {
        for (const int segment : {2, 5})
        {
            auto events = model.sequencer.segment(segment).getEventsTree();
            for (int k = 0; k < 3; ++k)
            {
                ovra::EventRecord record;
                record.eventPad = k;
                record.tick = 96 * k;
                // Segment 2 gets ids 16, 17 and 18, segment 5 gets 40, 41 and 42. The highest is
                // 42, which is why the undo test expects 43 as the next id.
                record.eventId = segment * 8 + k;
                juce::ValueTree event(ids::event);
                ovra::SegmentEvents::writeEvent(event, record);
                // The null undo manager keeps this setup out of the undo steps, so the first undo
                // in a test takes back the clear and not the filling.
                events.appendChild(event, nullptr);
            }
        }
        auto segmentFive = model.sequencer.segment(5).getSegmentTree();
        segmentFive.setProperty(ids::timeSignature, "7/8", nullptr);
        model.root.getChildWithName(ids::sequencer).setProperty(ids::activeSegment, 5, nullptr);

        for (const int song : {1, 3})
        {
            auto steps = model.songs.song(song).getStepsTree();
            ovra::StepRecord record;
            record.segmentRef = 2;
            record.stepId = song == 3 ? 17 : 4;
            juce::ValueTree step(ids::step);
            ovra::SongSteps::writeStep(step, record);
            steps.appendChild(step, nullptr);
        }
        model.root.getChildWithName(ids::songs).setProperty(ids::activeSong, 3, nullptr);
        // The records above went into the tree without drawing ids from the counters, so both
        // counters must be set again or new ids could collide with the written ones.
        model.sequencer.resetNextEventId();
        model.songs.resetNextStepId();
    }

    juce::ValueTree segments()
    {
        // Looked up by name at each call, so a test sees the node that stands in the tree now.
        return model.root.getChildWithName(ids::sequencer).getChildWithName(ids::segments);
    }
    juce::ValueTree songs() { return model.root.getChildWithName(ids::songs); }
};
} // namespace

TEST_F(ClearSequencer, ClearsSegmentsAndSongsAndResetsEverythingThatCounts)
{
    fill();
    auto& transport = model.engine.getInternalTransport();
    transport.playing = true;
    transport.position = 37.5;
    transport.timeSigNumerator = 7;
    transport.timeSigDenominator = 8;

    ASSERT_TRUE(model.history.perform(new ClearSequencerCommand(model.context()), -1, "Clear Seg+Songs"));
    EXPECT_EQ(segments().getNumChildren(), 0);
    EXPECT_EQ(songs().getNumChildren(), 0);
    EXPECT_EQ(model.sequencer.getActiveSegment(), 1);
    EXPECT_EQ(model.songs.getActiveSong(), 1);
    EXPECT_EQ(model.sequencer.getNextEventId(), 1);
    EXPECT_EQ(model.songs.getNextStepId(), 1);
    EXPECT_FALSE(transport.playing.load());
    EXPECT_EQ(transport.position.load(), 0.0);
    EXPECT_EQ(transport.timeSigNumerator.load(), 4);
    EXPECT_EQ(transport.timeSigDenominator.load(), 4);
    // The rest of the sequencer is untouched.
    EXPECT_TRUE(model.root.getChildWithName(ids::sequencer).getChildWithName(ids::recorder).isValid());
}

TEST_F(ClearSequencer, UndoRestoresEverySegmentSongAndTheCountersContinue)
{
    fill();
    // A ValueTree is a handle to a shared node. Without the deep copy the later comparison would
    // set the tree against itself.
    const auto segmentsBefore = segments().createCopy();
    const auto songsBefore = songs().createCopy();

    model.history.perform(new ClearSequencerCommand(model.context()), -1, "Clear Seg+Songs");
    // Moved after the clear, so that an undo which wrote the position would show: it must still
    // read 3.0 below.
    model.engine.getInternalTransport().position = 3.0;
    ASSERT_TRUE(model.history.undo());

    EXPECT_TRUE(segments().isEquivalentTo(segmentsBefore));
    EXPECT_TRUE(songs().isEquivalentTo(songsBefore));
    EXPECT_EQ(model.sequencer.getActiveSegment(), 5);
    EXPECT_EQ(model.songs.getActiveSong(), 3);
    EXPECT_EQ(model.sequencer.getNextEventId(), 43);
    EXPECT_EQ(model.songs.getNextStepId(), 18);
    EXPECT_EQ(model.sequencer.segment(5).getNumEvents(), 3); // accessors stand on the restored nodes
    // The signature does come back, because it follows segment 5, active again with its stored
    // 7/8.
    EXPECT_EQ(model.engine.getInternalTransport().timeSigNumerator.load(), 7);
    EXPECT_EQ(model.engine.getInternalTransport().timeSigDenominator.load(), 8);
    EXPECT_EQ(model.engine.getInternalTransport().position.load(), 3.0); // undo leaves the transport

    ASSERT_TRUE(model.history.redo());
    EXPECT_EQ(segments().getNumChildren(), 0);
    ASSERT_TRUE(model.history.undo());
    EXPECT_TRUE(segments().isEquivalentTo(segmentsBefore));
}

TEST_F(ClearSequencer, UnitsAreAtLeast512AndGrowWithTheSavedContent)
{
    // Neither command in this test is performed: the size must already be right after
    // construction.
    ClearSequencerCommand empty(model.context());
    EXPECT_EQ(empty.getSizeInUnits(), 512);

    fill();
    ClearSequencerCommand full(model.context());
    const int expected =
        segments().createXml()->toString().length() + songs().createXml()->toString().length();
    EXPECT_EQ(full.getSizeInUnits(), std::max(512, expected));
}

TEST(ActiveSegmentTimeSignature, ParsesTheActiveSegmentsSignature)
{
    const struct
    {
        const char* stored;
        int numerator;
        // A null text leaves the property unset and gives 4/4. Otherwise a part that is missing,
        // zero or not a number becomes 1, so "5" gives 5/1, and a number too large for an int
        // stops at 2147483647.
        int denominator;
    } cases[] = {{nullptr, 4, 4}, {"3/4", 3, 4}, {"0/0", 1, 1},
                 {"junk", 1, 1},  {"5", 5, 1},   {"99999999999/8", 2147483647, 8}};
    for (const auto& c : cases)
    {
        // A new model per case keeps one case's stored signature from reaching the next.
        ProjectModel model;
        auto segment = model.sequencer.segment(1).getSegmentTree();
        if (c.stored != nullptr)
            segment.setProperty(ids::timeSignature, c.stored, nullptr);
        auto& transport = model.engine.getInternalTransport();
        ovra::applyActiveSegmentTimeSignature(model.sequencer.getSequencerTree(), transport);
        EXPECT_EQ(transport.timeSigNumerator.load(), c.numerator) << (c.stored ? c.stored : "unset");
        EXPECT_EQ(transport.timeSigDenominator.load(), c.denominator) << (c.stored ? c.stored : "unset");
    }
}
