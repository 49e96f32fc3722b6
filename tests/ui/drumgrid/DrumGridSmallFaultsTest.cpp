// Small things the grid says and shows: opening it changes nothing, a copied segment is named
// as its read-out names it, a note moved in time and pitch is a move, and a pad's lane lights as
// the sequencer hits it.
#include "ui/drumgrid/DrumGridRig.h"

#include "processor/ProcessorTestRig.h"
#include "sequencer/InternalTransportSource.h"
#include "support/ComponentSnapshot.h"
#include "ui/mainview/MainViewRig.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
// An opaque window for the grid.
struct GridFaultsBackdrop final : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;

// Opening the grid, or the piano roll, through the main view and closing it again: the project
// counts as unchanged.
TEST(DrumGridSmallFaults, OpeningTheGridFromTheMainViewLeavesTheProjectUnchanged)
{
    MainViewRig rig;
    auto& view = *rig.view;
    // Messages still queued from building the view could mark the project as changed later, so
    // they are delivered before the mark is cleared.
    deliverQueuedMessages();
    rig.document().clearModified();
    // Notes which properties and children changed anywhere below the root, so that a failure names
    // what touched the project. It decides nothing itself, and removed children are not noted.
    struct Spy final : juce::ValueTree::Listener
    {
        juce::StringArray seen;
        void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override
        {
            seen.add(tree.getType().toString() + "." + property.toString());
        }
        void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override
        {
            seen.add(parent.getType().toString() + "+" + child.getType().toString());
        }
    } spy;
    // JUCE keeps listeners with the ValueTree object they were added to, so this handle has to
    // live as long as the spy should listen.
    auto root = rig.rig.processor().getProjectState();
    root.addListener(&spy);
    for (const int item : {1, 2})
    {
        view.handleViewsMenuResult(item);
        deliverQueuedMessages();
        auto* grid = view.drumGridEditor();
        ASSERT_NE(grid, nullptr);
        // Ticks and painting are run as well as the opening itself, since a write to the project
        // from either would also mark it as changed.
        for (int i = 0; i < 4; ++i)
            grid->timerCallback();
        grid->createComponentSnapshot(grid->getLocalBounds(), true, 1.0f);
        grid->close();
        // Closing may leave messages behind, so they are delivered before the project is checked.
        deliverQueuedMessages();
        EXPECT_FALSE(rig.document().isDirty()) << item << ": " << spy.seen.joinIntoString(", ");
    }
    root.removeListener(&spy);
}

TEST(DrumGridSmallFaults, CopyNamesTheSegmentAsTheReadOutShowsIt)
{
    DrumGridRig rig;
    rig.open();
    for (const int segment : {1, 7, 12})
    {
        rig.writeActiveSegmentForTest(segment);
        // An empty segment would not be copied, so each one gets a note. The names then read 01,
        // 07 and 12.
        rig.addEvent(0, 0, segment);
        rig.grid.copySegment();
        EXPECT_EQ(rig.toasts.back(), "Copied Seg " + juce::String(segment).paddedLeft('0', 2));
    }
}

TEST(DrumGridSmallFaults, APianoRollNoteMovedInTimeAndPitchIsAMove)
{
    DrumGridRig rig;
    GridFaultsBackdrop window;
    window.setBounds(rig.grid.getLocalBounds());
    window.addChildComponent(rig.grid);
    UiDriver driver(window);
    const auto note = rig.addEvent(0, 960);
    rig.open();
    rig.grid.setView(View::PianoRoll);
    const auto& undo = rig.history().getUndoManager();

    // Up two lanes and two steps later: one step, named as a move.
    const auto from = rig.cellAt(48, 960);
    const auto to = rig.cellAt(46, 1440);
    driver.press(from);
    // A short move comes before the jump to the target, so the drag passes through a place in
    // between, as a real one does.
    driver.dragTo(from + juce::Point<int>(6, 0));
    driver.dragTo(to);
    driver.release(to);
    auto moved = rig.active().findEvent(note.eventId);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->tick, 1440);
    EXPECT_FLOAT_EQ(moved->pitchOffset, 2.0f);
    EXPECT_EQ(undo.getUndoDescription(), "Move Note");
    EXPECT_EQ(rig.toasts.back(), "Move Note");

    // Up one lane in place: the pitch alone.
    const auto again = rig.cellAt(46, 1440);
    const auto up = rig.cellAt(45, 1440);
    driver.press(again);
    driver.dragTo(again + juce::Point<int>(0, -6));
    driver.dragTo(up);
    driver.release(up);
    moved = rig.active().findEvent(note.eventId);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->tick, 1440);
    // The offset adds up over both drags, 2 and then 1, while the tick stays at 1440. With the
    // time unchanged the step is named for the pitch alone.
    EXPECT_FLOAT_EQ(moved->pitchOffset, 3.0f);
    EXPECT_EQ(undo.getUndoDescription(), "Set Pitch");
    rig.grid.close();
}

TEST(DrumGridSmallFaults, ALaneLightsWhileTheSequencerHitsItsPad)
{
    DrumGridRig rig;
    auto& processor = rig.pads.processor;
    processor.prepareToPlay(26040.0, 512);
    giveConstantSound(processor, 3, "sound:grid-light");
    // Connects the grid's edits to the processor, which plays the sequence published to it. It is
    // set before the grid opens.
    rig.grid.services.onSequenceEdited = [&processor] { processor.publishSequence(); };
    rig.addEvent(3, 0);
    rig.open();
    rig.grid.timerCallback();
    const auto tile = rig.grid.padTileArea(3);
    ASSERT_FALSE(tile.isEmpty());
    // A point 6 px in from the tile's top right corner, compared in three pictures: dark, lit and
    // dark again.
    const juce::Point<int> inTile{tile.getX() + tile.getWidth() - 6, tile.getY() + 6};
    const auto dark = ComponentSnapshot::render(rig.grid);
    EXPECT_FALSE(rig.grid.isLaneLit(3));

    auto& transport = processor.getEngine().getInternalTransport();
    transport.position.store(0.0);
    transport.playing.store(true);
    // The count before playing is the reference, so the loop below ends at the first hit, whatever
    // the count was.
    const int before = processor.getEngine().triggerCount(3);
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    // Stops after 20 blocks at most, 20 * 512 = 10240 samples or about 0.4 s at this rate, so a
    // sequencer that never hits the pad fails the test instead of hanging it.
    for (int i = 0; i < 20 && processor.getEngine().triggerCount(3) == before; ++i)
    {
        audio.clear();
        processor.processBlock(audio, midi);
    }
    // Playing ends before the lights are read, so that no further hit can light the lane again
    // during the countdown.
    transport.playing.store(false);
    // Pads count from 0 in the code and from 1 in the message, so index 3 is pad 4.
    ASSERT_NE(processor.getEngine().triggerCount(3), before) << "the sequencer hit pad 4";

    // The light follows the grid's own tick: the hit shows once the timer has run, and only on the
    // lane of the pad that was hit, not its neighbour.
    rig.grid.timerCallback();
    EXPECT_TRUE(rig.grid.isLaneLit(3));
    EXPECT_FALSE(rig.grid.isLaneLit(2));
    const auto lit = ComponentSnapshot::render(rig.grid);
    EXPECT_NE(ComponentSnapshot::colourAt(lit, inTile).getARGB(), ComponentSnapshot::colourAt(dark, inTile).getARGB());

    // A moment later it is dark again.
    for (int i = 0; i < ui::drumgrid::LaneLights::ticksLit; ++i)
        rig.grid.timerCallback();
    // After the tick that lit it, the lane takes ticksLit more ticks to go dark.
    EXPECT_FALSE(rig.grid.isLaneLit(3));
    const auto after = ComponentSnapshot::render(rig.grid);
    EXPECT_EQ(ComponentSnapshot::colourAt(after, inTile).getARGB(), ComponentSnapshot::colourAt(dark, inTile).getARGB());
}
} // namespace
} // namespace ovra::test
