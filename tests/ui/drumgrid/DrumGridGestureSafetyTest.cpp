/*
 * Runs gestures with simulated mice on a real grid editor and checks what they leave in the event
 * tree and the undo history. A gesture writes into the tree while it runs, so a test takes the
 * tree's XML before the press, makes sure the drag changed it, and then closes, destroys or
 * releases. After closing or destroying, the tree must read as before with no undo step; after a
 * release there must be exactly one. Further tests cover requests that arrive during a draw, and
 * pad numbers that are out of range.
 */
#include "ui/drumgrid/DrumGridRig.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;
using Action = ui::drumgrid::DrumGridEditorComponent::GridAction;

// Opens the editor on two notes of pad 0 and one of pad 1, which leaves the rows below them empty
// for draws.
struct GestureSafety : ::testing::Test
{
    DrumGridRig rig;
    EventRecord first, second, third;

    void SetUp() override
    {
        first = rig.addEvent(0, 480);
        second = rig.addEvent(0, 1440);
        third = rig.addEvent(1, 960);
        rig.open();
    }
};

// Each kind of gesture, left running: closing the editor gives the tree back as it was and leaves
// no step.
TEST_F(GestureSafety, ClosingMidGestureRollsEachKindBackWithoutAStep)
{
    struct Case
    {
        const char* name;
        // Gets the mice for both buttons, because the erase sweep runs on the right one; it
        // presses and drags but leaves the release to the loop.
        std::function<void(DrumGridRig&, GridMouse&, GridMouse&)> run;
    };
    const Case cases[] = {
        {"move",
         [this](DrumGridRig& r, GridMouse& left, GridMouse&)
         {
             left.press(r.cellAt(0, first.tick));
             left.drag(r.cellAt(0, first.tick) + juce::Point<int>(60, 0));
         }},
        {"velocity",
         [this](DrumGridRig& r, GridMouse& left, GridMouse&)
         {
             left.press(r.cellAt(0, first.tick));
             // Straight down by 25 px, so the drag is taken as a change of velocity and not as a
             // move.
             left.drag(r.cellAt(0, first.tick) + juce::Point<int>(0, 25));
         }},
        {"draw",
         [](DrumGridRig& r, GridMouse& left, GridMouse&)
         {
             // Row 2 has no notes, so the press lands on an empty cell and the drag draws.
             left.press(r.cellAt(2, 0));
             left.drag(r.cellAt(2, 1200));
         }},
        {"erase",
         [this](DrumGridRig& r, GridMouse&, GridMouse& right)
         {
             right.press(r.cellAt(0, first.tick));
             right.drag(r.cellAt(0, second.tick));
         }},
        {"group move",
         [this](DrumGridRig& r, GridMouse& left, GridMouse&)
         {
             // The selected notes lie on two pads, and pressing one of them drags both.
             r.grid.setSelection({first.eventId, third.eventId}, first.eventId);
             left.press(r.cellAt(0, first.tick));
             left.drag(r.cellAt(0, first.tick) + juce::Point<int>(70, 0));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The pass before has closed the editor, so it has to be opened again.
        rig.open();
        // Empties the history so that the step count below belongs to this gesture alone.
        rig.history().clear();
        const auto before = rig.eventsXml();
        GridMouse left(rig.grid);
        GridMouse right(rig.grid, juce::ModifierKeys::rightButtonModifier);
        c.run(rig, left, right);
        // Without a live change the comparison after closing would pass even if nothing were
        // rolled back.
        EXPECT_NE(rig.eventsXml(), before) << "the gesture wrote live";
        // Read after the drag, whose writes may republish as well, so that any increase comes from
        // closing.
        const int published = rig.republished;
        rig.grid.close();
        EXPECT_EQ(rig.eventsXml(), before);
        EXPECT_EQ(rig.stepCount(), 0);
        EXPECT_GT(rig.republished, published) << "the rolled-back tree is republished";
        EXPECT_TRUE(rig.grid.isIdle());
        EXPECT_FALSE(rig.grid.isVisible());
        // A release arriving after the close commits nothing.
        left.release(rig.cellAt(0, 0));
        right.release(rig.cellAt(0, 0));
        EXPECT_EQ(rig.eventsXml(), before);
        EXPECT_EQ(rig.stepCount(), 0);
    }
}

// A host closing the plug-in's window destroys the editor with a button still held: the gesture's
// live writes go back as on closing (an erase sweep's notes return), with no step.
TEST(GestureSafetyOnDestruction, DestroyedMidGestureRollsBackWithoutAStep)
{
    // Plain values instead of functions, since these gestures differ just in button, row and
    // distance.
    struct Case
    {
        const char* name;
        bool right;
        int row;
        int64_t pressTick;
        int64_t dragTick;
        int dragDown;
    };
    const Case cases[] = {
        {"erase sweep", true, 0, 480, 1440, 0},
        {"move", false, 0, 480, 1200, 0},
        {"velocity", false, 0, 480, 480, 25},
        {"draw", false, 2, 0, 1200, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Destroying the grid ends its use, so each case builds a rig of its own.
        DrumGridRig rig;
        rig.addEvent(0, 480);
        rig.addEvent(0, 1440);
        rig.open();
        rig.history().clear();
        const auto before = rig.eventsXml();
        GridMouse mouse(rig.grid, c.right ? juce::ModifierKeys::rightButtonModifier
                                          : juce::ModifierKeys::leftButtonModifier);
        mouse.press(rig.cellAt(c.row, c.pressTick));
        mouse.drag(rig.cellAt(c.row, c.dragTick) + juce::Point<int>(0, c.dragDown));
        // Stops the test here, because the checks after the destruction would prove nothing if the
        // tree had not changed.
        ASSERT_NE(rig.eventsXml(), before) << "the gesture wrote live";
        const int published = rig.republished;
        // No release follows, unlike in the closing test: the component the mouse was aimed at is
        // gone.
        rig.destroyGrid();
        EXPECT_EQ(rig.eventsXml(), before);
        EXPECT_EQ(rig.stepCount(), 0);
        EXPECT_GT(rig.republished, published) << "the rolled-back tree is republished";
    }
}

TEST_F(GestureSafety, ClosingMidVelocityStripRollsBack)
{
    rig.grid.setView(View::PianoRoll);
    const auto before = rig.eventsXml();
    const auto strip = rig.grid.velocityStripArea();
    // An empty strip would put the press somewhere else, so the test ends here if the view shows
    // none.
    ASSERT_FALSE(strip.isEmpty());
    GridMouse left(rig.grid);
    const int x = static_cast<int>(std::lround(rig.grid.xOf(first.tick)));
    left.press({x, strip.getBottom() - 5});
    // One pixel is enough, as sweeping the strip does not wait for a long drag to write
    // velocities.
    left.drag({x + 1, strip.getBottom() - 6});
    EXPECT_NE(rig.eventsXml(), before);
    rig.grid.close();
    EXPECT_EQ(rig.eventsXml(), before);
    EXPECT_EQ(rig.stepCount(), 0);
}

// A segment step asked for mid-draw (a controller's gridSegNext) waits for the gesture: the
// release commits exactly one step in the segment the draw began in.
TEST_F(GestureSafety, ASegmentStepMidDrawWaitsAndTheDrawLandsInItsOwnSegment)
{
    rig.grid.refreshAssignHotspots();
    const int segment = rig.activeSegment();
    const auto before = rig.eventsXml(segment);
    GridMouse left(rig.grid);
    left.press(rig.cellAt(3, 0));
    left.drag(rig.cellAt(3, 720));
    // These five requests would change the segment, its contents or its length under the running
    // draw. The check of the active segment covers the steps; the event and step counts after the
    // release show that the others left no trace.
    rig.grid.runGridAction(Action::segNext);
    rig.grid.stepSegment(1);
    rig.grid.clearSegment();
    rig.grid.pasteSegment();
    rig.grid.stepLength(1);
    EXPECT_EQ(rig.activeSegment(), segment);
    // Another part of the program moves the active segment meanwhile: the draw keeps its own.
    juce::ValueTree sequencer = rig.sequencer().getSequencerTree();
    // Written without an undo manager, so the change adds no step to the history that is counted
    // below.
    sequencer.setProperty(ids::activeSegment, segment + 5, nullptr);
    left.drag(rig.cellAt(3, 960));
    left.release(rig.cellAt(3, 960));
    EXPECT_EQ(rig.stepCount(), 1);
    EXPECT_EQ(rig.history().getUndoManager().getUndoDescription(), "Draw Notes");
    EXPECT_EQ(rig.segment(segment + 5).getNumEvents(), 0);
    const auto after = rig.eventsXml(segment);
    // The three notes of the setup plus five drawn ones: from tick 0 to 960 with one every 240.
    // The part drawn after the active segment moved is among them.
    EXPECT_EQ(rig.segment(segment).getNumEvents(), 3 + 5);
    rig.history().undo();
    EXPECT_EQ(rig.eventsXml(segment), before);
    rig.history().redo();
    EXPECT_EQ(rig.eventsXml(segment), after);
    // Idle again: the step acts.
    sequencer.setProperty(ids::activeSegment, segment, nullptr);
    rig.grid.stepSegment(1);
    EXPECT_EQ(rig.activeSegment(), segment + 1);
}

TEST_F(GestureSafety, PadIndicesOutsideTheThirtyTwoAreRefused)
{
    // Valid pads run from 0 to 31, so 32 is the first one past the end and -1 the first one before
    // it. The setters must add no step, and the getters must answer with an empty name, false or
    // zero.
    rig.grid.toggleMute(32);
    rig.grid.toggleSolo(-1);
    rig.grid.clearPadRow(40);
    EXPECT_EQ(rig.stepCount(), 0);
    EXPECT_TRUE(rig.grid.padDisplayName(32).isEmpty());
    EXPECT_FALSE(rig.grid.padHostsInstrument(99));
    EXPECT_EQ(rig.grid.padPitch(-3), 0.0f);
    // An event of a pad beyond 31 (a damaged file) has no row and paints nothing.
    EventRecord stray = rig.addEvent(0, 0);
    // The note just added is the last child; it is rewritten there with a pad number that the grid
    // has no row for.
    juce::ValueTree node = rig.active().getEventsTree().getChild(rig.active().getNumEvents() - 1);
    stray.eventPad = 57;
    SegmentEvents::writeEvent(node, stray);
    EXPECT_EQ(rig.grid.rowOfEvent(stray), -1);
    // Taking a snapshot paints the entire component, so the stray note goes through the drawing
    // code as well.
    const auto image = rig.grid.createComponentSnapshot(rig.grid.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(image.isValid());
}
} // namespace
} // namespace ovra::test
