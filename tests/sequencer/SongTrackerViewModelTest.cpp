/*
 * Works a SongTrackerViewModel like a keyboard user: move a cell cursor, type or step a value,
 * commit it, and check the stored step. The cursor is a step id plus a column, and behind the last
 * step lies an add row, where pastEnd is true and the id is 0. Typing starts an edit, and
 * commitOrBeginEdit ends it by writing the text according to the column, or appends a step on the
 * add row. Switching songs or selecting the add row ends an edit.
 */
#include "sequencer/SongTrackerViewModel.h"

#include "support/MessagePump.h"
#include "support/SongViewFixture.h"

#include <gtest/gtest.h>

using namespace ovra;

namespace
{
struct Tracker : test::SongViewFixture<SongTrackerViewModel>
{
    // Segments 2, 5 and 9 hold events; others, such as 7, count as empty and are refused.
    Tracker()
    {
        for (int s : {2, 5, 9})
            project.addEvent(s, 0, 0);
    }

    // Sends the text one character at a time, as key presses would arrive, without committing it.
    void type(const char* text)
    {
        for (const char* c = text; *c != 0; ++c)
            model.typeCharacter(static_cast<juce::juce_wchar>(*c));
    }

    // The steps go straight into the song, so the song is activated afterwards to put the cursor
    // on its first step. Tests that use selectedStepId right away depend on this.
    void fillSteps(int count)
    {
        for (int i = 0; i < count; ++i)
            project.addStep(1, 5);
        model.setActiveSong(1);
    }
};
} // namespace

TEST_F(Tracker, ReturnOnTheEmptyRowAppendsAStep)
{
    model.setActiveSong(1);
    EXPECT_TRUE(model.pastEnd);
    model.commitOrBeginEdit();
    ASSERT_EQ(model.stepCount(), 1);
    EXPECT_EQ(selected().segmentRef, 2);
    EXPECT_EQ(model.selectedColumn, 0);
    EXPECT_FALSE(model.pastEnd);

    // Below the last step is the add row. Moving further down stays there, and moving up returns
    // to the last step.
    model.moveRowSelection(1);
    EXPECT_TRUE(model.pastEnd);
    model.moveRowSelection(1);
    EXPECT_TRUE(model.pastEnd);
    model.moveRowSelection(-1);
    EXPECT_EQ(model.selectedStepIndex(), 0);

    for (int i = 0; i < 98; ++i)
        project.addStep(1, 5);
    // 200 rows down still ends on the add row, where Return must not add a step to the full song
    // of 99.
    model.moveRowSelection(200);
    model.commitOrBeginEdit();
    EXPECT_EQ(model.stepCount(), 99);
}

TEST_F(Tracker, TypedEntriesCommitByColumn)
{
    fillSteps(1);
    struct Case
    {
        int column;
        const char* text;
        std::function<bool(const SongStep&)> check;
    };
    // The cases share one step and run in order. The refused segment entries 1.5, 100 and 7 must
    // leave the 5 from fillSteps, so they come before the accepted 9. A lone minus sets the
    // repeats from 99 back to 1, while 150 and -30 are clamped to 99 and -24.
    const std::vector<Case> cases = {
        {1, "12", [](const SongStep& s) { return s.repeatCount == 12; }},
        {1, "150", [](const SongStep& s) { return s.repeatCount == 99; }},
        {1, "-", [](const SongStep& s) { return s.repeatCount == 1; }},
        {0, "1.5", [](const SongStep& s) { return s.segmentRef == 5; }},
        {0, "100", [](const SongStep& s) { return s.segmentRef == 5; }},
        {0, "7", [](const SongStep& s) { return s.segmentRef == 5; }}, // empty segment
        {0, "9", [](const SongStep& s) { return s.segmentRef == 9; }},
        {2, "133.5", [](const SongStep& s) { return s.bpmOverride == 133.5; }},
        {3, "61", [](const SongStep& s) { return s.swingOverride == 61.0; }},
        {4, "-30", [](const SongStep& s) { return s.transposeOverride == -24; }},
    };
    for (const auto& c : cases)
    {
        model.setCursor(model.selectedStepId, c.column);
        type(c.text);
        model.commitOrBeginEdit();
        EXPECT_FALSE(model.editing);
        EXPECT_TRUE(c.check(selected())) << "column " << c.column << " text " << c.text;
    }

    model.setCursor(model.selectedStepId, 1);
    type("7");
    // Removing the only digit ends typing but not the edit. The commit then has no text to write,
    // and the count stays at 1.
    model.backspace();
    EXPECT_FALSE(model.typing);
    EXPECT_TRUE(model.editing);
    model.commitOrBeginEdit();
    EXPECT_EQ(selected().repeatCount, 1);
    EXPECT_FALSE(model.editing);
}

TEST_F(Tracker, AHostDrivenTempoRefusesTheTempoColumn)
{
    fillSteps(1);
    // Neither typing nor Return may open the tempo cell while the tempo is not editable.
    model.tempoEditable = false;
    model.setCursor(model.selectedStepId, 2);
    type("120");
    EXPECT_FALSE(model.typing);
    model.commitOrBeginEdit();
    EXPECT_FALSE(model.editing);
}

TEST_F(Tracker, SteppingCellsInEditMode)
{
    fillSteps(1);
    model.setCursor(model.selectedStepId, 3);
    model.beginCellEdit();
    machineMode = 1;
    // In mode 1 a step goes to the next fixed swing, from 58 to 63, and 71 is the top.
    model.setSwingCell(58);
    model.incrementOrRight();
    EXPECT_EQ(selected().swingOverride, 63.0);
    model.setSwingCell(71);
    model.incrementOrRight();
    EXPECT_EQ(selected().swingOverride, 71.0);
    machineMode = 0;
    // In mode 0, stepping down from 0 removes the override instead of storing a negative swing.
    model.setSwingCell(0);
    model.decrementOrLeft();
    EXPECT_FALSE(selected().swingOverride.has_value());

    model.setCursor(model.selectedStepId, 4);
    model.beginCellEdit();
    // Without an override the transpose counts from 0, so one step down stores -1.
    model.decrementOrLeft();
    EXPECT_EQ(selected().transposeOverride, -1);

    // Each number serves as both id and place, so the ids 4, 6 and 8 are the choices 1, 2 and 3. A
    // typed 0 means no mix.
    for (int id : {4, 6, 8})
        project.addMix(id, id);
    model.setCursor(model.selectedStepId, 5);
    type("0");
    model.commitOrBeginEdit();
    EXPECT_FALSE(selected().mixRef.has_value());
    type("9");
    model.commitOrBeginEdit();
    EXPECT_EQ(selected().mixRef, 8) << "a typed 9 with three mixes picks the third";

    model.setCursor(model.selectedStepId, 0);
    model.beginCellEdit();
    model.incrementOrRight();
    EXPECT_EQ(selected().segmentRef, 9);
}

TEST_F(Tracker, InsertDeleteAndMoveKeepTheCursorOnSteps)
{
    fillSteps(5);
    // The tracker inserts behind the selected step, so from index 2 the new one is at 3. The
    // column returns to 0, ready for a segment.
    model.setCursor(project.songs.song(1).stepAt(2).stepId, 3);
    model.insertStep();
    EXPECT_EQ(model.selectedStepIndex(), 3);
    EXPECT_EQ(model.selectedColumn, 0);
    EXPECT_EQ(selected().segmentRef, 9) << "the next non-empty segment after step 2's";

    // The song now has six steps, and index 5 is the last.
    model.setCursor(project.songs.song(1).stepAt(5).stepId, 0);
    model.deleteSelectedStep();
    EXPECT_EQ(model.selectedStepIndex(), 4) << "the new last step";

    model.moveSelectedStep(1);
    EXPECT_EQ(model.selectedStepIndex(), 4) << "no move past the end";
    model.setCursor(project.songs.song(1).stepAt(3).stepId, 0);
    model.moveSelectedStep(-1);
    EXPECT_EQ(model.selectedStepIndex(), 2);

    // Aims at the first step anew each round, until the empty song leaves only the add row.
    while (model.stepCount() > 0)
    {
        model.setCursor(project.songs.song(1).stepAt(0).stepId, 0);
        model.deleteSelectedStep();
    }
    EXPECT_TRUE(model.pastEnd);
}

TEST_F(Tracker, SongSwitchingStaysInRangeAndLeavesEditMode)
{
    project.addStep(99, 5);
    model.setActiveSong(99);
    model.beginCellEdit();
    // Song 99 is the last, so the song stays the same, yet the attempt still ends the edit and
    // leaves the cursor on the first step.
    model.changeSong(1);
    EXPECT_EQ(model.activeSongIndex(), 99);
    EXPECT_FALSE(model.editing);
    EXPECT_EQ(model.selectedStepIndex(), 0);
    model.setActiveSong(0);
    model.changeSong(-1);
    EXPECT_EQ(model.activeSongIndex(), 0);
    EXPECT_TRUE(model.pastEnd);

    model.setActiveSong(99);
    model.insertStep();
    const int inserted = model.selectedStepId;
    ASSERT_NE(inserted, 0);
    ASSERT_TRUE(project.history.undo());
    test::deliverQueuedMessages();
    EXPECT_EQ(model.selectedStepId, 0);
}

TEST_F(Tracker, TheAddRowTakesTheCursorAndDropsWhatWasTyped)
{
    const int first = project.addStep(1, 0);
    model.setCursor(first, SongTrackerViewModel::repeatsColumn);
    model.typeCharacter('4');
    ASSERT_TRUE(model.editing);
    // Selecting the add row resets several fields but must notify just once.
    const int before = changes;
    model.selectAddRow();
    EXPECT_TRUE(model.pastEnd);
    EXPECT_FALSE(model.editing);
    EXPECT_FALSE(model.typing);
    EXPECT_TRUE(model.typedText.isEmpty());
    EXPECT_EQ(model.selectedStepId, 0);
    EXPECT_EQ(model.selectedColumn, 0);
    EXPECT_EQ(model.selectedStepIndex(), -1);
    EXPECT_EQ(changes, before + 1);
    model.commitOrBeginEdit();
    EXPECT_EQ(model.stepCount(), 2) << "Return on the add row appends";
}

TEST_F(Tracker, AnOwnersUndoRouteTakesTheUndoAndRedo)
{
    project.addStep(1, 0);
    model.setCursor(model.buildRows()[0].stepId, SongTrackerViewModel::repeatsColumn);
    model.setRepeatCell(3);
    int undos = 0;
    int redos = 0;
    // While a route is set, the model calls it instead of the history, so the repeats stay at 3.
    model.undoInterceptor = [&] { ++undos; };
    model.redoInterceptor = [&] { ++redos; };
    model.undo();
    model.redo();
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(redos, 1);
    EXPECT_EQ(model.buildRows()[0].repeats, 3) << "the route decides; the history was not touched";
    // Without a route, undo goes to the history again and takes the repeats from 3 back to 1.
    model.undoInterceptor = nullptr;
    model.undo();
    EXPECT_EQ(model.buildRows()[0].repeats, 1);
}
