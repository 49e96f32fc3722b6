/*
 * Checks SequencerState, which keeps the sequencer part of the project tree: segments, mixer
 * entries and recorder settings, plus the counter for new event ids. ensure() adds what is missing
 * without touching stored values, and segment() creates a segment's node on first request and then
 * returns the same accessor. The counter does not follow events appended directly to the tree, so
 * these tests call resetNextEventId() or reattach() before relying on it. Queries are checked to
 * leave the tree unchanged, which a TreeChangeCounter verifies.
 */
#include "model/SequencerState.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

#include <limits>

namespace ids = ovra::ids;

namespace
{
juce::ValueTree eventWithId(int eventId)
{
    juce::ValueTree event(ids::event);
    event.setProperty(ids::eventId, eventId, nullptr);
    return event;
}

// getEventsTree returns a handle to the shared node, so appending through the local variable
// changes the segment itself. The id counter is not involved, which lets a test store whichever
// ids it needs.
void addEvent(ovra::SegmentEvents& segment, juce::ValueTree event)
{
    auto events = segment.getEventsTree();
    events.appendChild(event, nullptr);
}

// Each test starts from a completed tree. root is declared before state because state is built
// from it.
struct SequencerStateTest : ::testing::Test
{
    SequencerStateTest() { state.ensure(); }

    // Looked up anew on each call, so it also finds the right node after a test has replaced the
    // sequencer below the root.
    juce::ValueTree sequencer() const { return root.getChildWithName(ids::sequencer); }
    juce::ValueTree segments() const { return sequencer().getChildWithName(ids::segments); }

    juce::ValueTree root{ids::projectState};
    ovra::SequencerState state{root};
};
} // namespace

TEST_F(SequencerStateTest, FreshProjectHasTheDefaultShape)
{
    ASSERT_EQ(root.getNumChildren(), 1);
    const auto node = sequencer();
    EXPECT_EQ(static_cast<int>(node.getProperty(ids::ppqResolution)), 960);
    EXPECT_EQ(static_cast<int>(node.getProperty(ids::activeSegment)), 1);
    ASSERT_EQ(node.getNumChildren(), 3);
    // The order of the children is part of the expected shape, so they are checked by index and
    // not by name.
    EXPECT_EQ(node.getChild(0).getType(), ids::segments);
    EXPECT_EQ(node.getChild(1).getType(), ids::mixer);
    EXPECT_EQ(node.getChild(2).getType(), ids::recorder);
    // The active segment is already 1, yet no segment node exists until one is asked for.
    EXPECT_EQ(node.getChild(0).getNumChildren(), 0);
    EXPECT_EQ(node.getChild(1).getNumChildren(), 0);

    const auto recorder = node.getChild(2);
    EXPECT_EQ(static_cast<int>(recorder.getProperty(ids::countInBars)), 1);
    EXPECT_EQ(static_cast<int>(recorder.getProperty(ids::metronomeMode)), 1);
    EXPECT_EQ(static_cast<int>(recorder.getProperty(ids::metronomeRate)), 1);
    EXPECT_EQ(static_cast<double>(recorder.getProperty(ids::metronomeGain)), 0.5);
    EXPECT_EQ(state.getNextEventId(), 1);
}

TEST_F(SequencerStateTest, EnsureAgainChangesNothingAndKeepsStoredValues)
{
    // 480 here and 0.9 below differ from the defaults 960 and 0.5, so an overwrite by the second
    // ensure() would show.
    sequencer().setProperty(ids::ppqResolution, 480, nullptr);
    auto recorder = state.getRecorderTree();
    recorder.setProperty(ids::metronomeGain, 0.9, nullptr);

    TreeChangeCounter counter(root);
    state.ensure();
    EXPECT_EQ(counter.changes(), 0);
    EXPECT_EQ(state.getPpqResolution(), 480);
    EXPECT_EQ(static_cast<double>(state.getRecorderTree().getProperty(ids::metronomeGain)), 0.9);
}

TEST_F(SequencerStateTest, PpqResolutionReadsSanely)
{
    // A missing, zero or negative resolution reads as the default 960. 1.0e12 lies beyond the int
    // range and has to be limited to the maximum before it can become an int.
    const struct
    {
        juce::var stored;
        int read;
    } cases[] = {{juce::var(), 960},
                 {juce::var(96), 96},
                 {juce::var(0), 960},
                 {juce::var(-5), 960},
                 {juce::var(1.0e12), ovra::SequencerState::maxPpqResolution}};
    for (const auto& c : cases)
    {
        // A void value stands for a missing property, so it is removed instead of stored.
        if (c.stored.isVoid())
            sequencer().removeProperty(ids::ppqResolution, nullptr);
        else
            sequencer().setProperty(ids::ppqResolution, c.stored, nullptr);
        EXPECT_EQ(state.getPpqResolution(), c.read) << c.stored.toString();
    }
}

TEST_F(SequencerStateTest, AskingForASegmentCreatesItOnce)
{
    auto& accessor = state.segment(5);
    ASSERT_EQ(segments().getNumChildren(), 1);
    const auto node = segments().getChild(0);
    EXPECT_EQ(static_cast<int>(node.getProperty(ids::index)), 5);
    // A segment created on request is two bars long; the remaining values are the usual completion
    // defaults.
    EXPECT_EQ(static_cast<int>(node.getProperty(ids::lengthBars)), 2);
    EXPECT_EQ(node.getProperty(ids::timeSignature).toString(), "4/4");
    EXPECT_EQ(static_cast<double>(node.getProperty(ids::swing)), 50.0);
    EXPECT_EQ(static_cast<int>(node.getProperty(ids::quantize)), 5);
    EXPECT_EQ(node.getChildWithName(ids::events).getNumChildren(), 0);

    TreeChangeCounter counter(root);
    // The addresses are compared because callers may hold on to the reference: a second request
    // must return the same object, not an equal one.
    EXPECT_EQ(&state.segment(5), &accessor);
    EXPECT_EQ(counter.changes(), 0);
}

TEST_F(SequencerStateTest, AStoredSegmentIsCompletedNotOverwritten)
{
    juce::ValueTree stored(ids::segment);
    // None of the stored values equals the default a new segment would get (2 bars, 4/4, quantize
    // 5). Swing is left out so that there is something to complete.
    stored.setProperty(ids::index, 2, nullptr).setProperty(ids::lengthBars, 4, nullptr);
    stored.setProperty(ids::timeSignature, "7/8", nullptr).setProperty(ids::quantize, 3, nullptr);
    segments().appendChild(stored, nullptr);

    // The index property identifies the stored node, so it is adopted and no second segment is
    // added. The handle in stored shares that node and shows the completed swing.
    state.segment(2);
    EXPECT_EQ(segments().getNumChildren(), 1);
    EXPECT_EQ(static_cast<double>(stored.getProperty(ids::swing)), 50.0);
    EXPECT_EQ(static_cast<int>(stored.getProperty(ids::lengthBars)), 4);
    EXPECT_EQ(stored.getProperty(ids::timeSignature).toString(), "7/8");
    EXPECT_EQ(static_cast<int>(stored.getProperty(ids::quantize)), 3);
}

TEST_F(SequencerStateTest, ReadingTestsCreateNothing)
{
    TreeChangeCounter counter(root);
    EXPECT_FALSE(state.hasSegment(3));
    EXPECT_FALSE(state.segmentHasEvents(3));
    EXPECT_FALSE(state.hasSegment(-1));
    EXPECT_FALSE(state.isPadMuted(4));
    EXPECT_FALSE(state.isPadSoloed(12));
    // With false as the second argument a missing entry is not created, and the result is an
    // invalid tree.
    EXPECT_FALSE(state.ensurePadEntry(12, false).isValid());
    EXPECT_EQ(counter.changes(), 0);

    addEvent(state.segment(3), eventWithId(1));
    // Segment 4 now exists without events, which separates the two questions: hasSegment is true
    // for it and segmentHasEvents is false.
    state.segment(4);
    EXPECT_TRUE(state.hasSegment(3));
    EXPECT_TRUE(state.segmentHasEvents(3));
    EXPECT_TRUE(state.hasSegment(4));
    EXPECT_FALSE(state.segmentHasEvents(4));
}

TEST_F(SequencerStateTest, FirstFreeSegmentSkipsSegmentsWithEvents)
{
    addEvent(state.segment(0), eventWithId(1));
    addEvent(state.segment(1), eventWithId(2));
    // Segment 2 exists but is empty, so it still counts as free. What decides is whether there are
    // events, not whether there is a node.
    state.segment(2);
    EXPECT_EQ(state.firstFreeSegment(), 2);

    // Puts an event into each segment that still has none, creating nodes as needed. Segments 0
    // and 1 are skipped because they are already filled.
    for (int index = 0; index < ovra::SequencerState::segmentCount; ++index)
        if (!state.segmentHasEvents(index))
            addEvent(state.segment(index), eventWithId(100 + index));
    EXPECT_EQ(state.firstFreeSegment(), -1);
}

TEST_F(SequencerStateTest, EventIdCounterFollowsTheStoredIds)
{
    addEvent(state.segment(0), eventWithId(3));
    addEvent(state.segment(1), eventWithId(9));
    // An event without an id must not disturb the search for the highest one, which stays at 9 and
    // gives 10 as the next id.
    addEvent(state.segment(1), juce::ValueTree(ids::event));
    state.resetNextEventId();
    EXPECT_EQ(state.getNextEventId(), 10);
    // takeNextEventId returns the current id and then advances, while getNextEventId only looks.
    // Two takes hand out 10 and 11 and leave 12.
    EXPECT_EQ(state.takeNextEventId(), 10);
    EXPECT_EQ(state.takeNextEventId(), 11);
    EXPECT_EQ(state.getNextEventId(), 12);

    juce::ValueTree emptyRoot(ids::projectState);
    ovra::SequencerState empty(emptyRoot);
    // Without ensure() there is no sequencer node to search yet, and the counter still has to
    // start at 1.
    empty.resetNextEventId();
    EXPECT_EQ(empty.getNextEventId(), 1);
    empty.ensure();
    empty.resetNextEventId();
    EXPECT_EQ(empty.getNextEventId(), 1);
}

// A file may carry the largest int as an id; the counter must not wrap to a negative id.
TEST_F(SequencerStateTest, EventIdCounterSaturatesAtTheTopOfTheRange)
{
    constexpr int intMax = std::numeric_limits<int>::max();
    addEvent(state.segment(0), eventWithId(intMax));
    state.resetNextEventId();
    // The next id would be one above the largest int, so the counter stays at the limit, and
    // taking an id there does not advance it.
    EXPECT_EQ(state.getNextEventId(), intMax);
    EXPECT_EQ(state.takeNextEventId(), intMax);
    EXPECT_EQ(state.getNextEventId(), intMax);
}

TEST_F(SequencerStateTest, SoloAndMuteLiveInMixerEntries)
{
    // Soloing a pad creates its mixer entry on demand and writes only the flag being set, so
    // padMuted is still absent below.
    state.setPadSoloed(12, true);
    const auto mixer = state.getMixerTree();
    ASSERT_EQ(mixer.getNumChildren(), 1);
    const auto entry = mixer.getChild(0);
    EXPECT_EQ(entry.getType(), ids::pad);
    EXPECT_EQ(static_cast<int>(entry.getProperty(ids::index)), 12);
    EXPECT_TRUE(entry.getProperty(ids::padSoloed).isBool());
    EXPECT_TRUE(static_cast<bool>(entry.getProperty(ids::padSoloed)));
    EXPECT_FALSE(entry.hasProperty(ids::padMuted));
    EXPECT_TRUE(state.isPadSoloed(12));
    EXPECT_FALSE(state.isPadMuted(12));

    // The second flag goes into the same entry. Clearing solo must neither remove the entry nor
    // change the mute.
    state.setPadMuted(12, true);
    state.setPadSoloed(12, false);
    EXPECT_EQ(mixer.getNumChildren(), 1);
    EXPECT_TRUE(state.isPadMuted(12));
    EXPECT_FALSE(state.isPadSoloed(12));
}

TEST_F(SequencerStateTest, ReattachAfterALoadTakesTheNewNodesAndIds)
{
    addEvent(state.segment(0), eventWithId(4));

    // A load replaces the content below the root, keeping the root object.
    juce::ValueTree loadedSequencer(ids::sequencer);
    // The loaded content has no mixer, recorder or resolution, so reattach() must complete it as
    // well as find it.
    juce::ValueTree loadedSegments(ids::segments);
    juce::ValueTree loadedSegment(ids::segment);
    loadedSegment.setProperty(ids::index, 0, nullptr);
    juce::ValueTree loadedEvents(ids::events);
    loadedEvents.appendChild(eventWithId(20), nullptr);
    loadedSegment.appendChild(loadedEvents, nullptr);
    loadedSegments.appendChild(loadedSegment, nullptr);
    loadedSequencer.appendChild(loadedSegments, nullptr);
    // state still refers to the old nodes after this. Trees are reference counted, so those nodes
    // remain readable, and stale access would go unnoticed without the checks below.
    root.removeAllChildren(nullptr);
    root.appendChild(loadedSequencer, nullptr);

    state.reattach();
    EXPECT_EQ(state.getSequencerTree(), loadedSequencer);
    // Counted from the loaded event: 20 gives 21. Counting from the replaced event, whose id was
    // 4, would give 5.
    EXPECT_EQ(state.getNextEventId(), 21);
    // Segment 0 already had an accessor before the load. It must now lead to the loaded node, not
    // to the detached one.
    EXPECT_EQ(state.segment(0).getSegmentTree(), loadedSegment);
    EXPECT_TRUE(state.getMixerTree().isValid());
    EXPECT_EQ(static_cast<int>(loadedSequencer.getProperty(ids::ppqResolution)), 960);
}
