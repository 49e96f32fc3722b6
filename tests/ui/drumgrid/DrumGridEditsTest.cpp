/*
 * Drives the drum grid component with simulated mouse gestures, key presses and direct calls, then
 * checks the active segment's notes, the toasts and the undo history. Notes laid down with the
 * rig's addEvent make no undo step, so a step count of 1 belongs to the gesture under test. Most
 * edits are checked by comparing the segment's events as XML before the edit, after it, after an
 * undo and after a redo. A test that checks a second gesture this way clears the history first.
 */
#include "ui/drumgrid/DrumGridRig.h"

#include "sequencer/SequenceEditCommand.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
using View = ui::drumgrid::DrumGridEditorComponent::ViewMode;

// Grid rows of the default size: the first event on pad 0 keeps row 0 at the top.
struct DrumGridEdits : ::testing::Test
{
    DrumGridRig rig;
    juce::String emptyXml;

    // The grid has to be open before the XML is read; that text is the state an undo of the very
    // first edit must give back.
    void SetUp() override
    {
        rig.open();
        emptyXml = rig.eventsXml();
    }

    juce::String lastStepName() { return rig.history().getUndoManager().getUndoDescription(); }

    // One undo gives back the tree before, one redo the tree after.
    void expectOneStep(const juce::String& name, const juce::String& before)
    {
        // Taken on entry, so call this straight after the edit. The history must hold that edit
        // alone, or the count of 1 fails. On return the edit is in place again, because the redo
        // comes last.
        const auto after = rig.eventsXml();
        EXPECT_EQ(lastStepName(), name);
        EXPECT_EQ(rig.stepCount(), 1);
        rig.grid.undoEdit();
        EXPECT_EQ(rig.eventsXml(), before);
        rig.grid.redoEdit();
        EXPECT_EQ(rig.eventsXml(), after);
    }
};

TEST_F(DrumGridEdits, AClickWithinThreePixelsAddsAHitAndFourPixelsDrawInstead)
{
    GridMouse mouse(rig.grid);
    const auto at = rig.cellAt(0, 480);
    mouse.press(at);
    // Three pixels of travel between press and release still count as a click, so the hit lands on
    // the pressed cell at tick 480 and becomes the primary event.
    mouse.release(at + juce::Point<int>(3, 0));
    ASSERT_EQ(rig.active().getNumEvents(), 1);
    const auto hit = rig.active().eventAt(0);
    EXPECT_EQ(hit.tick, 480);
    EXPECT_EQ(hit.eventPad, 0);
    EXPECT_EQ(rig.grid.primaryEventId(), hit.eventId);
    EXPECT_TRUE(rig.toasts.empty());
    expectOneStep("Add Hit", emptyXml);

    // Four pixels: a draw sweep that adds the press cell first, on the press row only.
    rig.history().clear();
    // The hit on pad 0 is still there, so the undo of the sweep has to return to this state and
    // not to the empty segment.
    const auto before = rig.eventsXml();
    const auto start = rig.cellAt(1, 0);
    mouse.press(start);
    mouse.drag(start + juce::Point<int>(4, 0));
    // One mouse event jumps from the first cell to tick 960, 200 pixels off the row. The cells
    // passed over must be filled in as well, and all on pad 1: 960 / 240 + 1 = 5 notes.
    mouse.drag(rig.cellAt(1, 960) + juce::Point<int>(0, 200));
    mouse.release(rig.cellAt(1, 960));
    int drawn = 0;
    for (int i = 0; i < rig.active().getNumEvents(); ++i)
        if (rig.active().eventAt(i).eventPad == 1)
            ++drawn;
    EXPECT_EQ(drawn, 5); // ticks 0, 240, 480, 720, 960
    EXPECT_EQ(rig.toasts.back(), "Draw Notes");
    expectOneStep("Draw Notes", before);
}

TEST_F(DrumGridEdits, ARightButtonSweepErasesAsOneStepAndUndoRestoresTheNotes)
{
    for (const int tick : {0, 240, 480, 1920})
        rig.addEvent(2, tick);
    const auto before = rig.eventsXml();
    GridMouse right(rig.grid, juce::ModifierKeys::rightButtonModifier);
    right.press(rig.cellAt(2, 0));
    // The drag goes from tick 0 to 480 in one jump, so the note at 240 is erased without the mouse
    // ever reporting a position on it. The note at 1920 lies beyond the sweep and stays.
    right.drag(rig.cellAt(2, 480));
    right.release(rig.cellAt(2, 480));
    ASSERT_EQ(rig.active().getNumEvents(), 1);
    EXPECT_EQ(rig.active().eventAt(0).tick, 1920);
    EXPECT_EQ(lastStepName(), "Erase");
    EXPECT_EQ(rig.stepCount(), 1);
    rig.grid.undoEdit();
    EXPECT_EQ(rig.active().getNumEvents(), 4);
    // An undo notice names the step and the pad it was filed under; pad 2 is A3.
    EXPECT_EQ(rig.toasts.back(), "Undo: Erase (A3)");
}

TEST_F(DrumGridEdits, DraggingANoteSidewaysMovesItAndUpwardsSetsItsVelocity)
{
    const auto hit = rig.addEvent(0, 480);
    auto before = rig.eventsXml();
    GridMouse mouse(rig.grid);
    const auto at = rig.cellAt(0, 480);
    mouse.press(at);
    // The first drag of 10 pixels across and 1 down settles that this is a move; the second
    // carries the note on from tick 480 to 960.
    mouse.drag(at + juce::Point<int>(10, 1));
    mouse.drag(at + juce::Point<int>(42, 1));
    mouse.release(at + juce::Point<int>(42, 1));
    const auto moved = rig.active().findEvent(hit.eventId);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->tick, 960);
    expectOneStep("Move Hit", before);

    rig.history().clear();
    // Taken again after the move, since the undo of the velocity step must leave the note at tick
    // 960.
    before = rig.eventsXml();
    const auto now = rig.cellAt(0, 960);
    mouse.press(now);
    // Screen y grows downwards, so 30 pixels down lowers the velocity. The tick has to stay as it
    // was, as a drag sets one or the other.
    mouse.drag(now + juce::Point<int>(0, 30));
    mouse.release(now + juce::Point<int>(0, 30));
    const auto softer = rig.active().findEvent(hit.eventId);
    ASSERT_TRUE(softer.has_value());
    EXPECT_LT(softer->velocity, 1.0f);
    EXPECT_EQ(softer->tick, 960);
    expectOneStep("Set Velocity", before);
}

TEST_F(DrumGridEdits, ASelectionNudgedPastTheStartMovesAsAWholeAndStops)
{
    const auto a = rig.addEvent(0, 20);
    const auto b = rig.addEvent(1, 500);
    rig.grid.setSelection({a.eventId, b.eventId}, a.eventId);
    // The earliest note is at 20, so the whole selection moves by -20 instead of -40: 20 becomes 0
    // and 500 becomes 480. Limiting each note by itself would put the second at 460 and change
    // their distance.
    rig.grid.nudgeSelection(-40);
    EXPECT_EQ(rig.active().findEvent(a.eventId)->tick, 0);
    EXPECT_EQ(rig.active().findEvent(b.eventId)->tick, 480);
    EXPECT_EQ(lastStepName(), "Nudge Hit");
    EXPECT_EQ(rig.toasts.back(), "Nudge Hit");
    // A single note at 0 nudged left: nothing, no notice.
    rig.toasts.clear();
    rig.grid.setSelection({a.eventId}, a.eventId);
    rig.grid.nudgeHit(-40);
    // Still the one step of the nudge before; a move of nothing is not recorded.
    EXPECT_EQ(rig.stepCount(), 1);
    EXPECT_TRUE(rig.toasts.empty());
}

TEST_F(DrumGridEdits, ASelectedGroupMovesTogetherAsOneStepAndNeverLeavesTheSegment)
{
    const auto a = rig.addEvent(0, 480);
    const auto b = rig.addEvent(1, 960);
    // Left out of the first selection to show that a group drag moves selected notes only.
    const auto c = rig.addEvent(2, 7440);
    rig.grid.setSelection({a.eventId, b.eventId}, a.eventId);
    const auto before = rig.eventsXml();
    GridMouse mouse(rig.grid);
    const auto at = rig.cellAt(0, 480);
    mouse.press(at);
    mouse.drag(at + juce::Point<int>(10, 0));
    mouse.drag(at + juce::Point<int>(42, 0));
    mouse.release(at + juce::Point<int>(42, 0));
    EXPECT_EQ(rig.active().findEvent(a.eventId)->tick, 960);
    EXPECT_EQ(rig.active().findEvent(b.eventId)->tick, 1440);
    EXPECT_EQ(rig.active().findEvent(c.eventId)->tick, 7440);
    EXPECT_EQ(rig.toasts.back(), "Move Hit");
    expectOneStep("Move Hit", before);

    // Dragged far right, the group keeps its shape and stops with its last note on the last tick.
    rig.history().clear();
    rig.grid.setSelection({b.eventId, c.eventId}, c.eventId);
    const auto end = rig.cellAt(2, 7440);
    mouse.press(end);
    mouse.drag(end + juce::Point<int>(30, 0));
    mouse.drag(end + juce::Point<int>(400, 0));
    mouse.release(end + juce::Point<int>(400, 0));
    // The last note goes from 7440 to 7679, a move of 239, so the other must go from 1440 to 1679.
    // The limit wins over the grid here: 7679 is no multiple of 240.
    const int moved = rig.active().findEvent(c.eventId)->tick - 7440;
    EXPECT_EQ(rig.active().findEvent(c.eventId)->tick, 7679);
    EXPECT_EQ(rig.active().findEvent(b.eventId)->tick, 1440 + moved);
    EXPECT_EQ(rig.stepCount(), 1);
}

TEST_F(DrumGridEdits, KeysDeleteNudgeAndRepitchThroughTheHistory)
{
    const auto a = rig.addEvent(0, 480);
    const auto b = rig.addEvent(0, 960);
    rig.grid.setSelection({a.eventId}, a.eventId);
    // An arrow key nudges by 40 ticks, not by a grid cell: 480 becomes 520.
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(rig.active().findEvent(a.eventId)->tick, 520);
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FALSE(rig.active().findEvent(a.eventId).has_value());
    EXPECT_EQ(lastStepName(), "Delete Hit");
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE(rig.active().findEvent(a.eventId).has_value());
    EXPECT_EQ(rig.toasts.back(), "Undo: Delete Hit (A1)");

    // The piano roll: Up at lane 0 changes nothing; Up elsewhere raises by one semitone.
    rig.grid.setView(View::PianoRoll);
    auto top = *rig.active().findEvent(b.eventId);
    // An offset of 48 semitones is lane 0, the top of the keyboard. Up is still taken as handled
    // there but records no step, while Down lowers the offset to 47.
    top.pitchOffset = 48.0f;
    rig.active().updateEvent(b.eventId, top);
    rig.grid.setSelection({b.eventId}, b.eventId);
    const int steps = rig.stepCount();
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(rig.stepCount(), steps);
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_FLOAT_EQ(rig.active().findEvent(b.eventId)->pitchOffset, 47.0f);
    EXPECT_EQ(lastStepName(), "Set Pitch");
}

TEST_F(DrumGridEdits, UndoNamesAnUnnamedStepEditAndSaysNothingWithoutAStep)
{
    rig.grid.undoEdit();
    EXPECT_TRUE(rig.toasts.empty());
    auto command = std::make_unique<SequenceEditCommand>();
    command->type = SequenceEditCommand::addHit;
    command->state = &rig.sequencer();
    command->segment = rig.activeSegment();
    command->afterEvent.eventPad = 3;
    command->afterEvent.eventId = rig.sequencer().takeNextEventId();
    // Goes to the history directly, past the grid's own naming, with an empty name; the notice
    // then says "Edit". The release gives up the pointer, so the history has to own the command
    // from here on.
    rig.history().perform(command.release(), 3, {});
    rig.grid.undoEdit();
    ASSERT_FALSE(rig.toasts.empty());
    EXPECT_EQ(rig.toasts.back(), "Undo: Edit (A4)");
}

TEST_F(DrumGridEdits, MuteAndSoloAreStepsWhoseUndoReachesTheEngineAgain)
{
    rig.grid.toggleMute(4);
    EXPECT_TRUE(rig.sequencer().isPadMuted(4));
    EXPECT_EQ(lastStepName(), "Mute Pad");
    EXPECT_EQ(rig.muteSoloHandOvers, 1);
    rig.grid.toggleMute(4);
    EXPECT_EQ(lastStepName(), "Unmute Pad");
    EXPECT_EQ(rig.toasts.back(), "Unmute Pad");
    rig.grid.undoEdit();
    EXPECT_TRUE(rig.sequencer().isPadMuted(4));
    // Mute, unmute and the undo each hand the state over once, which makes three.
    EXPECT_EQ(rig.muteSoloHandOvers, 3);
    // Pad 40 lies outside the 32 pads, so nothing is changed or handed over.
    rig.grid.toggleSolo(40);
    EXPECT_EQ(rig.muteSoloHandOvers, 3);
}

TEST_F(DrumGridEdits, ClearingAPadRowWithoutNotesRecordsNothingAndEachClearSaysWhatItDid)
{
    rig.grid.clearPadRow(5);
    EXPECT_EQ(rig.stepCount(), 0);
    ASSERT_FALSE(rig.toasts.empty());
    EXPECT_EQ(rig.toasts.back(), "Nothing to clear");
    rig.addEvent(5, 0);
    rig.addEvent(5, 240);
    // Read once both notes are in. The single step expected below also proves that the clear of
    // the empty row left none behind.
    const auto before = rig.eventsXml();
    rig.grid.clearPadRow(5);
    EXPECT_EQ(rig.active().getNumEvents(), 0);
    EXPECT_EQ(rig.toasts.back(), "Clear Pad Row");
    expectOneStep("Clear Pad Row", before);
}
} // namespace
} // namespace ovra::test
