/*
 * Drives whole segment commands through an open grid: copy, paste, clear, stepping, swing, tempo
 * and the keys that go with them. The rig supplies the sequencer, the undo history and the lists
 * of toasts and checkpoints that the tests read back. Most commands work on the active segment, so
 * a test chooses that first and then calls the grid. Notes and lengths set through the rig add no
 * undo steps, so the step count shows what the grid itself did.
 */
#include "ui/drumgrid/DrumGridRig.h"

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
struct DrumGridSegments : ::testing::Test
{
    DrumGridRig rig;

    void SetUp() override { rig.open(); }

    juce::String lastStepName() { return rig.history().getUndoManager().getUndoDescription(); }
};

TEST_F(DrumGridSegments, PastingAppendsWithinNinetyNineBarsAndRefusesBeyond)
{
    // The last argument is the segment; without it the note goes to the active one.
    rig.addEvent(0, 0, 3);
    rig.setLengthBars(3, 2);
    rig.writeActiveSegmentForTest(3);
    rig.grid.copySegment();
    EXPECT_EQ(rig.toasts.back(), "Copied Seg 03");

    // Onto 98 bars with notes: too long.
    rig.addEvent(1, 0, 4);
    rig.setLengthBars(4, 98);
    rig.writeActiveSegmentForTest(4);
    rig.grid.pasteSegment();
    EXPECT_EQ(rig.toasts.back(), "Segment too long (max 99 bars)");
    EXPECT_EQ(rig.stepCount(), 0);

    // Onto 97 bars: appended, 99 bars, one step that undoes whole.
    rig.setLengthBars(4, 97);
    // Kept as text, so that the comparison after the undo covers the notes' full contents and not
    // just their number.
    const auto before = rig.eventsXml(4);
    rig.grid.pasteSegment();
    EXPECT_EQ(rig.toasts.back(), "Append Segment");
    EXPECT_EQ(lastStepName(), "Append Segment");
    EXPECT_EQ(static_cast<int>(rig.segment(4).getSegmentTree().getProperty(ids::lengthBars)), 99);
    EXPECT_EQ(rig.segment(4).getNumEvents(), 2);
    rig.grid.undoEdit();
    EXPECT_EQ(static_cast<int>(rig.segment(4).getSegmentTree().getProperty(ids::lengthBars)), 97);
    EXPECT_EQ(rig.eventsXml(4), before);

    // Onto an empty segment: duplicated, with its length.
    rig.writeActiveSegmentForTest(9);
    rig.grid.pasteSegment();
    EXPECT_EQ(rig.toasts.back(), "Duplicate Segment");
    // A duplicate takes the source's length of 2 bars, where an append adds it to the target's
    // own.
    EXPECT_EQ(static_cast<int>(rig.segment(9).getSegmentTree().getProperty(ids::lengthBars)), 2);
    EXPECT_EQ(rig.segment(9).getNumEvents(), 1);

    // The copy outlasts closing and reopening the grid.
    rig.grid.close();
    rig.open();
    rig.writeActiveSegmentForTest(10);
    rig.grid.pasteSegment();
    EXPECT_EQ(rig.toasts.back(), "Duplicate Segment");
    EXPECT_EQ(rig.segment(10).getNumEvents(), 1);
}

TEST_F(DrumGridSegments, ClearingRecordsACheckpointThenOneStep)
{
    rig.writeActiveSegmentForTest(7);
    rig.grid.clearSegment();
    // With nothing to clear there is neither a checkpoint nor a step.
    EXPECT_TRUE(rig.checkpoints.empty());
    EXPECT_EQ(rig.stepCount(), 0);
    rig.addEvent(0, 0);
    rig.addEvent(5, 240);
    rig.grid.clearSegment();
    ASSERT_EQ(rig.checkpoints.size(), 1u);
    EXPECT_EQ(rig.checkpoints.front(), "Clear Segment 07");
    EXPECT_EQ(lastStepName(), "Clear Segment");
    EXPECT_EQ(rig.toasts.back(), "Clear Segment");
    EXPECT_EQ(rig.active().getNumEvents(), 0);
    // The one step took notes from pads 0 and 5, and the history names neither of them as the last
    // pad.
    EXPECT_EQ(rig.history().getLastPad(), -1);
}

TEST_F(DrumGridSegments, StepsStayWithinTheSegmentsAndLengths)
{
    // Segment 99 is the last: stepping up from it stays there and publishes nothing again.
    rig.writeActiveSegmentForTest(99);
    const int published = rig.republished;
    rig.grid.stepSegment(1);
    EXPECT_EQ(rig.activeSegment(), 99);
    EXPECT_EQ(rig.republished, published);
    rig.grid.stepSegment(-1);
    EXPECT_EQ(rig.activeSegment(), 98);
    // The rig puts the length at a limit directly, so each step of the grid starts from a known
    // place. From 99 up nothing is recorded, from 99 down there is one step, and from 1 down the
    // count stays at 1.
    rig.setLengthBars(98, 99);
    rig.grid.stepLength(1);
    EXPECT_EQ(rig.stepCount(), 0);
    rig.grid.stepLength(-1);
    EXPECT_EQ(lastStepName(), "Set Segment Length");
    rig.setLengthBars(98, 1);
    rig.grid.stepLength(-1);
    EXPECT_EQ(rig.stepCount(), 1);
}

TEST_F(DrumGridSegments, AKeyThatReachesTheGridWhileAFieldIsOpenIsTheFields)
{
    rig.addEvent(0, 0);
    rig.addEvent(1, 240);
    rig.grid.setVisible(true);
    // This menu result opens the field for typing a swing, which the next check confirms before
    // keys are sent.
    rig.grid.applySwingMenuResult(100);
    ASSERT_TRUE(rig.grid.swingEditor().isVisible());
    const auto command = juce::ModifierKeys::commandModifier;
    // The keys go to the grid itself, as if the focus were not in the field. Had the grid acted on
    // them, the first would have selected both notes and Backspace would have deleted them.
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress('A', command, 0)));
    EXPECT_TRUE(rig.grid.selectedEventIds().empty()) << "Ctrl+A selected no notes";
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(rig.active().getNumEvents(), 2) << "Backspace deleted none";
    // Empty text shows that the field got both keys in order: the first selected its text, the
    // second deleted it.
    EXPECT_EQ(rig.grid.swingEditor().getText(), "") << "the field took both keys";
    EXPECT_EQ(rig.stepCount(), 0);
}

TEST_F(DrumGridSegments, KeysWaitForAMenusChoiceOnlyWhileAMenuCanBring)
{
    rig.addEvent(0, 0);
    rig.addEvent(1, 240);
    rig.grid.setVisible(true);
    const juce::KeyPress selectAll('A', juce::ModifierKeys::commandModifier, 0);
    // A menu without items never shows: the keys do not wait for it.
    rig.grid.holdKeysUntilMenuChoice(juce::PopupMenu());
    // This also selects the two notes that the Backspace further down deletes.
    EXPECT_TRUE(rig.grid.keyPressed(selectAll));
    EXPECT_EQ(rig.grid.selectedEventIds().size(), 2u);
    // A menu with items: Backspace waits for the choice, then deletes.
    juce::PopupMenu menu;
    menu.addItem(1, "One");
    rig.grid.holdKeysUntilMenuChoice(menu);
    // The key is reported as used although nothing is deleted yet; otherwise it could travel on to
    // another component.
    EXPECT_TRUE(rig.grid.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey)));
    EXPECT_EQ(rig.active().getNumEvents(), 2);
    // Stands in for the end of the menu: the held Backspace now reaches the grid and acts on the
    // selection.
    rig.grid.passOnKeysHeldForMenu();
    EXPECT_EQ(rig.active().getNumEvents(), 0);
}

TEST_F(DrumGridSegments, Sp1200SwingSnapsToTheMachineAndTypedValuesAreLimited)
{
    rig.sp1200 = true;
    // 52.0 lies midway between the machine's values 50.0 and 54.0 and goes to the lower one.
    const std::pair<double, double> snaps[] = {{56.0, 54.0}, {65.0, 63.0}, {52.0, 50.0}, {80.0, 71.0}};
    for (const auto& [typed, stored] : snaps)
    {
        rig.grid.setSwingFromUi(typed);
        EXPECT_DOUBLE_EQ(rig.grid.activeSegmentSwing(), stored) << typed;
    }
    rig.sp1200 = false;
    rig.grid.setSwingFromUi(150.0);
    EXPECT_DOUBLE_EQ(rig.grid.activeSegmentSwing(), 100.0);
    EXPECT_EQ(rig.toasts.back(), "Set Swing: 100%");
    const int steps = rig.stepCount();
    rig.toasts.clear();
    // Setting the same value again is no change, so it leaves neither a step nor a toast.
    rig.grid.setSwingFromUi(100.0);
    EXPECT_EQ(rig.stepCount(), steps);
    EXPECT_TRUE(rig.toasts.empty());
    rig.grid.setSwingFromUi(54.5);
    EXPECT_DOUBLE_EQ(rig.grid.activeSegmentSwing(), 54.5);
    // The full value is stored, while the toast shows whole percent.
    EXPECT_EQ(rig.toasts.back(), "Set Swing: 54%");
}

TEST_F(DrumGridSegments, TypedTempoOutsideItsRangeIsRefusedAndSaidAndAnOutsideTempoIsNotOverwritten)
{
    rig.grid.setVisible(true);
    // The refused entries must leave this tempo alone, so each round of the loop finds the same
    // text in the field.
    const double start = rig.pads.processor.getProjectBpm();
    for (const char* refused : {"20", "0", "401", "1.2.3"})
    {
        SCOPED_TRACE(refused);
        rig.grid.beginTempoEntry();
        ASSERT_TRUE(rig.grid.tempoEditor().isVisible());
        EXPECT_EQ(rig.grid.tempoEditor().getText(), juce::String(start, 1));
        rig.grid.tempoEditor().setText(refused, false);
        rig.grid.commitTempoEntry();
        // The field closes on a refusal too, and the toast is what tells the user that nothing was
        // set.
        EXPECT_FALSE(rig.grid.tempoEditor().isVisible());
        EXPECT_DOUBLE_EQ(rig.pads.processor.getProjectBpm(), start);
        ASSERT_FALSE(rig.toasts.empty());
        EXPECT_EQ(rig.toasts.back(), "Tempo takes 30-400 BPM: " + juce::String(refused) + " not set");
    }
    rig.grid.beginTempoEntry();
    rig.grid.tempoEditor().setText("30", false);
    rig.grid.commitTempoEntry();
    EXPECT_DOUBLE_EQ(rig.pads.processor.getProjectBpm(), 30.0);
    EXPECT_EQ(rig.history().getUndoManager().getUndoDescription(), "Tempo");

    // With an external tempo the grid shows 133 and ignores a tempo set from its controls. The
    // project keeps its own 30, which would otherwise be lost.
    rig.grid.services.isExternalTempo = [] { return true; };
    rig.grid.services.getExternalTempo = [] { return 133.0; };
    rig.grid.setTempoFromUi(150.0);
    EXPECT_DOUBLE_EQ(rig.pads.processor.getProjectBpm(), 30.0);
    EXPECT_DOUBLE_EQ(rig.grid.currentTempo(), 133.0);
}
} // namespace
} // namespace ovra::test
