/*
 * Drives a SongEditViewModel through number keys, prompts and LCD renders, then reads the outcome
 * back from the song. Model and project share the same songs, sequencer and mixes, so steps added
 * through the project are visible to the model at once, and edits by the model show up in stepAt
 * and in the undo history. Positions count from 1, and the one behind the last step is the free
 * position, where assigning a segment adds a step until the song holds 99.
 */
#include "sequencer/SongEditViewModel.h"

#include "support/SequencerProject.h"

#include <gtest/gtest.h>

using namespace ovra;

namespace
{
// The fixture is its own listener and counts notifications in changes. The project is declared
// before the model, so it outlives the model that holds pointers into it.
struct SongEdit : ::testing::Test, SongEditViewModel::Listener
{
    test::SequencerProject project;
    SongEditViewModel model;
    int changes = 0;
    int machineMode = 0;

    SongEdit()
    {
        // Only segments 5 and 12 hold events. That is why the tests can type 05 and 12 but have 07
        // refused.
        for (int s : {5, 12})
            project.addEvent(s, 1, 0);
        model.songState = &project.songs;
        model.sequencerState = &project.sequencer;
        model.mixes = &project.mixes;
        model.setEditHistory(&project.history);
        model.tempoSource = [] { return 90.0; };
        model.machineModeSource = [this] { return machineMode; };
        model.addListener(this);
        model.setEditing(true);
    }

    void songEditorChanged() override { ++changes; }

    // Takes a position counted from 1 as the model does, while the song's own index starts at 0.
    SongStep stepAt(int position) { return project.songs.song(1).stepAt(position - 1); }
};
} // namespace

TEST_F(SongEdit, TypedDigitsAssignSegmentsAndEmptyOnesAreRefused)
{
    // Two digits form one segment number, here 0 and 5 for segment 5.
    model.numberKey(0);
    model.numberKey(5);
    ASSERT_EQ(model.stepCount(), 1) << "the free position takes a new step";
    EXPECT_EQ(stepAt(1).segmentRef, 5);
    EXPECT_EQ(project.history.getUndoManager().getUndoDescription(), "Assign Segment");

    model.numberKey(0);
    model.numberKey(7);
    EXPECT_EQ(model.render().lines[3], "<     > Seg 07 empty");
    EXPECT_EQ(model.stepCount(), 1);

    // 150 is no segment number, so it is dropped without an empty-segment notice, and the notice
    // for 07 is gone as well.
    model.assignSegment(150);
    EXPECT_EQ(model.emptySegmentNotice, -1);
    model.numberKey(1);
    model.numberKey(2);
    EXPECT_EQ(stepAt(1).segmentRef, 12) << "the selection did not advance";
    EXPECT_EQ(model.typedDigitCount, 0);
}

TEST_F(SongEdit, SelectionLimitsFollowTheStepCount)
{
    // Without steps the free position 1 is the sole choice. With 99 steps there is no free
    // position, so the limit is 99 and not 100.
    model.selectedStep = 50;
    model.clampSelection();
    EXPECT_EQ(model.selectedStep, 1);
    for (int i = 0; i < 99; ++i)
        project.addStep(1, 5);
    model.selectedStep = 200;
    model.clampSelection();
    EXPECT_EQ(model.selectedStep, 99);
    model.selectedStep = 99;
    model.numberKey(1);
    model.numberKey(2);
    // Setting the field directly skips clampSelection, which lets the assignment itself prove that
    // it adds no hundredth step.
    model.selectedStep = 100;
    model.assignSegment(12);
    EXPECT_EQ(model.stepCount(), 99) << "a full song takes no further step";
}

TEST_F(SongEdit, RepeatPromptRangesAndConfirmation)
{
    project.addStep(1, 5, 1);
    model.toggleRepeatPrompt();
    EXPECT_TRUE(model.repeatPromptOpen);
    EXPECT_EQ(model.repeatValue, 2);
    // For a step played once the prompt runs from 2 to 99, so 120 presses forward stop at 99.
    model.selectPrevious();
    EXPECT_EQ(model.repeatValue, 2) << "a step played once starts at 2 and stays there";
    for (int i = 0; i < 120; ++i)
        model.selectNext();
    EXPECT_EQ(model.repeatValue, 99);
    model.numberKey(0); // ignored in a prompt
    EXPECT_TRUE(model.repeatPromptOpen);
    model.numberKey(7);
    EXPECT_FALSE(model.repeatPromptOpen);

    // A step that already repeats may go down to 1: from 4, five presses back stop there. The
    // lambda edits a copy of the step so that its other values survive the update.
    project.songs.song(1).updateStep(stepAt(1).stepId, [&] { auto s = stepAt(1); s.repeatCount = 4; return s; }());
    model.toggleRepeatPrompt();
    EXPECT_EQ(model.repeatValue, 4);
    for (int i = 0; i < 5; ++i)
        model.selectPrevious();
    EXPECT_EQ(model.repeatValue, 1);
    // 9 writes the prompt's value, taking the stored count from 4 to 1.
    model.numberKey(9);
    EXPECT_EQ(stepAt(1).repeatCount, 1);
    EXPECT_EQ(project.history.getUndoManager().getUndoDescription(), "Set Repeat");
}

TEST_F(SongEdit, TempoAndMixPromptsWriteOrRemoveOverrides)
{
    project.addStep(1, 5, 1, 120.0);
    model.toggleTempoPrompt();
    EXPECT_EQ(model.tempoValue, 120);
    // 90 equals what tempoSource returns, so confirming removes the stored 120 instead of writing
    // 90.
    model.tempoValue = 90;
    model.confirmTempo();
    EXPECT_FALSE(stepAt(1).bpmOverride.has_value()) << "the project tempo needs no override";

    machineMode = 1;
    model.toggleTempoPrompt();
    // In machine mode 1 the tempo ends at 240, so a step up from 250 comes back to 240.
    model.tempoValue = 250;
    model.selectNext();
    EXPECT_EQ(model.tempoValue, 240);
    model.confirmTempo();
    EXPECT_EQ(stepAt(1).bpmOverride, 240.0);

    // The first argument is the mix id, the second its place. Choice 1 is therefore id 0, which
    // counts as no mix, and choice 2 is id 8.
    project.addMix(0, 0);
    project.addMix(8, 1);
    model.toggleMixPrompt();
    model.selectNext();
    EXPECT_EQ(model.render().lines[3], "<Mix 1?>(yes/no)");
    model.confirmMix();
    EXPECT_FALSE(stepAt(1).mixRef.has_value()) << "a mix whose id is 0 is no mix";
    model.toggleMixPrompt();
    model.mixChoice = 2;
    model.confirmMix();
    EXPECT_EQ(stepAt(1).mixRef, 8);

    model.toggleMixPrompt();
    model.toggleRepeatPrompt();
    model.toggleMixPrompt();
    EXPECT_FALSE(model.mixPromptOpen);
    EXPECT_FALSE(model.repeatPromptOpen);

    model.tempoEditable = false;
    model.toggleTempoPrompt();
    EXPECT_EQ(model.render().lines[3], "Host sets tempo");
}

TEST_F(SongEdit, TheLcdPageShowsTheStepLine)
{
    EXPECT_EQ(model.render().lines[0], juce::String::fromUTF8("Song 01   \xe2\x99\xaa =  90.00"));
    for (int i = 0; i < 2; ++i)
        project.addStep(1, 5);
    project.addStep(1, 12, 4, 133.0, 3);
    model.selectedStep = 3;
    const auto lcd = model.render();
    EXPECT_EQ(lcd.lines[2], "Step 03:Mx4  Seg 12*");
    EXPECT_EQ(lcd.lines[3], "<     >     (numpad)");
    EXPECT_FALSE(lcd.cursorVisible);
    model.selectedStep = 4;
    EXPECT_TRUE(model.render().cursorVisible);
    model.numberKey(1);
    EXPECT_EQ(model.render().cursorColumn, 18);

    // The tempo is rounded to two decimals, not cut off: 89.999 shows as 90.00.
    model.tempoSource = [] { return 89.999; };
    model.selectedStep = 1;
    EXPECT_TRUE(model.render().lines[0].endsWith(" 90.00"));
}

TEST_F(SongEdit, InsertAndDeleteKeepASensibleSelection)
{
    for (int i = 0; i < 5; ++i)
        project.addStep(1, 5);
    model.selectedStep = 2;
    model.insertStep();
    EXPECT_EQ(model.stepCount(), 6);
    EXPECT_EQ(stepAt(2).segmentRef, -1);
    EXPECT_EQ(model.selectedStep, 2);

    model.selectedStep = 6;
    model.deleteStep();
    EXPECT_EQ(model.selectedStep, 5);
    const int before = changes;
    // With five steps left, position 6 is the free one.
    model.selectedStep = 6;
    model.deleteStep();
    EXPECT_EQ(changes, before) << "the free position deletes nothing and tells nobody";
    EXPECT_EQ(model.stepCount(), 5);

    // The first undo restores the deleted step (6 steps), the second takes out the inserted one
    // (5). Had the delete on the free position entered the history, the count would end at 6.
    ASSERT_TRUE(project.history.undo());
    ASSERT_TRUE(project.history.undo());
    EXPECT_EQ(model.stepCount(), 5);
    EXPECT_LE(model.selectedStep, 6);
}
