/*
 * Edits song 1 through a SongTimelineViewModel and checks both the stored steps and the rows built
 * from them. The model tracks its selection by step id, with 0 for none, so a selection follows
 * its step when the order changes. New and cycled steps draw on the segments that hold events, in
 * ascending order with wrap-around, and values are clamped before they are stored as overrides.
 * After an undo the queued messages must be delivered before the selection is up to date.
 */
#include "sequencer/SongTimelineViewModel.h"

#include "support/MessagePump.h"
#include "support/SongViewFixture.h"

#include <gtest/gtest.h>

using namespace ovra;

namespace
{
struct Timeline : test::SongViewFixture<SongTimelineViewModel>
{
    // Puts one event in each given segment, since insertion and cycling pass over empty ones.
    void fill(std::initializer_list<int> segments)
    {
        for (int s : segments)
            project.addEvent(s, 0, 0);
    }
};
} // namespace

TEST_F(Timeline, InsertionPicksTheNextNonEmptySegment)
{
    EXPECT_TRUE(model.buildRows().empty());
    model.insertStep();
    EXPECT_EQ(selected().segmentRef, -1) << "no segment holds events";
    model.deleteSelectedStep();
    EXPECT_EQ(model.selectedStepId, 0);

    // Insert takes the lowest, 3, and each append takes the next above the last step: 8, 20, then
    // 3 again.
    fill({3, 8, 20});
    model.insertStep();
    EXPECT_EQ(selected().segmentRef, 3);
    model.appendStep();
    model.appendStep();
    model.appendStep();
    const auto rows = model.buildRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].segmentRef, 8);
    EXPECT_EQ(rows[2].segmentRef, 20);
    EXPECT_EQ(rows[3].segmentRef, 3) << "past the highest it wraps to the lowest";

    // An insert takes the selected step's place and picks its segment from the step before it.
    // Here that is 20, so it wraps to 3. At index 0 there is no step before, and the lowest is
    // used.
    model.selectStep(rows[3].stepId);
    model.insertStep();
    EXPECT_EQ(model.selectedStepIndex(), 3);
    EXPECT_EQ(selected().segmentRef, 3) << "the next above step 2's segment 20 wraps";
    model.selectStep(rows[0].stepId);
    model.insertStep();
    EXPECT_EQ(model.selectedStepIndex(), 0);
    EXPECT_EQ(selected().segmentRef, 3);
    EXPECT_EQ(project.history.getUndoManager().getUndoDescription(), "Insert Step");
}

TEST_F(Timeline, SegmentCyclingWrapsAndAppendsWithoutASelection)
{
    fill({2, 5, 9});
    // With nothing selected, cycling appends a step with the lowest segment instead.
    model.cycleSegment(1);
    ASSERT_EQ(model.stepCount(), 1);
    EXPECT_EQ(selected().segmentRef, 2);
    model.cycleSegment(-1);
    EXPECT_EQ(selected().segmentRef, 9);
    model.cycleSegment(1);
    EXPECT_EQ(selected().segmentRef, 2);

    auto step = selected();
    step.segmentRef = 40; // not in the list
    project.songs.song(1).updateStep(step.stepId, step);
    model.cycleSegment(-1);
    EXPECT_EQ(selected().segmentRef, 9);

    // Together with the first step this makes 99, so cycling without a selection can no longer
    // append.
    for (int i = 0; i < 98; ++i)
        project.addStep(1, 2);
    model.selectStep(0);
    model.cycleSegment(1);
    EXPECT_EQ(model.stepCount(), 99);
}

TEST_F(Timeline, ValueSettersClampRoundAndSnap)
{
    fill({1});
    project.setSegment(1, 1, "4/4", 57.0);
    model.insertStep();

    model.setRepeat(0);
    EXPECT_EQ(selected().repeatCount, 1);
    model.setRepeat(150);
    EXPECT_EQ(selected().repeatCount, 99);

    struct Tempo
    {
        int mode;
        double in;
        std::optional<double> out;
    };
    // Mode 0 allows up to 400 and mode 1 up to 240. Tempos are rounded to hundredths, so 120.005
    // becomes 120.01, while 90.004 becomes 90, the project tempo, and drops the override.
    for (const auto& c : std::vector<Tempo>{{0, 1000, 400.0}, {1, 1000, 240.0}, {0, 120.004, 120.0},
                                            {0, 120.005, 120.01}, {0, 90.004, std::nullopt}})
    {
        machineMode = c.mode;
        model.setStepTempo(c.in);
        EXPECT_EQ(selected().bpmOverride, c.out) << c.in;
    }
    machineMode = 0;

    struct Swing
    {
        int mode;
        double in;
        std::optional<double> out;
    };
    // Mode 1 snaps to fixed swings, and a value halfway goes to the lower one: 52 to 50, 65 to 63,
    // 69 to 67. Mode 0 keeps 57.3 as it is and ends at 100. The case of -1 must stay last, because
    // it removes the override so that the row check below sees the segment's 57.
    for (const auto& c : std::vector<Swing>{{1, 52, 50.0}, {0, 120, 100.0}, {1, 120, 71.0}, {0, 57.3, 57.3},
                                            {1, 56, 54.0}, {1, 65, 63.0}, {1, 69, 67.0}, {0, -1, std::nullopt}})
    {
        machineMode = c.mode;
        model.setStepSwing(c.in);
        EXPECT_EQ(selected().swingOverride, c.out) << c.in;
    }
    EXPECT_EQ(project.history.getUndoManager().getUndoDescription(), "Set Step Swing");
    EXPECT_EQ(model.buildRows()[0].swing, 57.0) << "the segment's swing shows without an override";

    model.setStepTranspose(30);
    EXPECT_EQ(selected().transposeOverride, 24);
    model.setStepTranspose(-30);
    EXPECT_EQ(selected().transposeOverride, -24);

    // The last tempo case left no override, so a value here could only come from the refused 200.
    model.tempoEditable = false;
    model.setStepTempo(200.0);
    EXPECT_FALSE(selected().bpmOverride.has_value());
}

TEST_F(Timeline, MixesShiftByPositionAndRowsLabelThem)
{
    fill({1});
    model.insertStep();
    project.addMix(4, 0);
    auto named = project.addMix(6, 1);
    named.setProperty(ids::mixName, "Drop", nullptr);
    project.addMix(9, 2);
    // The shift counts places in the mix list, not ids: from no mix, 5 stops at the third, id 9.
    // An unnamed mix is labelled by its place.
    model.shiftMix(5);
    EXPECT_EQ(selected().mixRef, 9);
    EXPECT_EQ(model.buildRows()[0].mixLabel, "Mix 3");
    model.shiftMix(-1);
    EXPECT_EQ(model.buildRows()[0].mixLabel, "Drop");
    // From id 6 the first shift reaches id 4, and the next goes past the front to no mix.
    model.shiftMix(-1);
    model.shiftMix(-1);
    EXPECT_FALSE(selected().mixRef.has_value());
}

// A step whose mix was deleted keeps its reference but finds no mix: its row has no label, which
// the views show as "Missing".
TEST_F(Timeline, AStepWhoseMixIsGoneHasNoLabel)
{
    fill({1});
    model.insertStep();
    auto mix = project.addMix(4, 0);
    model.shiftMix(1);
    ASSERT_EQ(model.buildRows()[0].mixLabel, "Mix 1");
    // The mix is taken straight out of the tree, not through the model, so the step still holds id
    // 4.
    mix.getParent().removeChild(mix, nullptr);
    const auto row = model.buildRows()[0];
    EXPECT_TRUE(row.hasMix);
    EXPECT_EQ(row.mixRef, 4);
    EXPECT_EQ(row.mixLabel, "");
}

TEST_F(Timeline, RowsOfMissingSegmentsSpanOneBar)
{
    // Segment 44 was never set up, so its length falls back to one bar of 3840 ticks, times three
    // repeats. Swing and tempo fall back to 50 and 90.
    project.addStep(1, 44, 3);
    const auto rows = model.buildRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].lengthTicks, 3 * 3840);
    EXPECT_FALSE(rows[0].segmentPlayable);
    EXPECT_EQ(rows[0].swing, 50.0);
    EXPECT_EQ(rows[0].tempo, 90.0);
}

TEST_F(Timeline, MovesClampAndUndoClearsAVanishedSelection)
{
    fill({1});
    for (int i = 0; i < 5; ++i)
        project.addStep(1, 1);
    model.selectStep(project.songs.song(1).stepAt(3).stepId);
    // Five places up from index 3 stops at the first place.
    model.moveSelectedStep(-5);
    EXPECT_EQ(model.selectedStepIndex(), 0);
    const bool couldUndo = project.history.getUndoManager().canUndo();
    model.moveSelectedStep(0);
    EXPECT_EQ(project.history.getUndoManager().canUndo(), couldUndo);

    model.insertStep();
    const int inserted = model.selectedStepId;
    ASSERT_NE(inserted, 0);
    ASSERT_TRUE(project.history.undo());
    // The model learns of the undo through the message queue; without this delivery it would still
    // hold the removed step's id.
    test::deliverQueuedMessages();
    EXPECT_EQ(model.selectedStepId, 0) << "the undone step is no longer selected";
    // Detaching comes before the redo, so the history changes the song again without the model
    // notifying its listener.
    model.setEditHistory(nullptr);
    const int before = changes;
    project.history.redo();
    test::deliverQueuedMessages();
    EXPECT_EQ(changes, before) << "a detached history tells nobody";
}
