/*
 * Runs the undoable song step commands against a project's songs, some through the edit history
 * and some by calling perform and undo directly, and compares the resulting order of segments.
 * Commands name a step by its id, while indexes only say where it goes and are clamped to the
 * song. A last test checks that SongModeActivator passes on screen mode changes alone.
 */
#include "sequencer/SongStepCommands.h"
#include "frontpanel/SongModeActivator.h"

#include "support/SequencerProject.h"

#include <gtest/gtest.h>

using namespace ovra;

namespace
{
struct SongCommands : ::testing::Test
{
    test::SequencerProject project;

    // Lists the segments of a song in step order. Tests give steps distinct segments, so the list
    // shows where each one went.
    std::vector<int> segmentsOf(int song)
    {
        std::vector<int> refs;
        auto& steps = project.songs.song(song);
        for (int i = 0; i < steps.getNumSteps(); ++i)
            refs.push_back(steps.stepAt(i).segmentRef);
        return refs;
    }

    // The history takes ownership of the action, which is why callers hand over a released
    // pointer.
    bool perform(juce::UndoableAction* action) { return project.history.perform(action, -1, "Step"); }

    // Builds the command by hand for song 1. The step gets a fresh id here, because undo looks for
    // the inserted step by that id.
    std::unique_ptr<SongInsertStepCommand> insert(int index, int segmentRef)
    {
        auto command = std::make_unique<SongInsertStepCommand>();
        command->state = &project.songs;
        command->song = 1;
        command->index = index;
        command->step.segmentRef = segmentRef;
        command->step.stepId = project.songs.takeNextStepId();
        return command;
    }
};
} // namespace

TEST_F(SongCommands, StepRecordsReadRepeatsAsAtLeastOneAndDropClearedOverrides)
{
    // A repeat count of 0 reads back as 1, and so does a step record without the property.
    const int id = project.addStep(1, 4, 0, 133.0);
    EXPECT_EQ(project.songs.song(1).stepAt(0).repeatCount, 1);
    juce::ValueTree bare(ids::step);
    EXPECT_EQ(SongSteps::readStep(bare).repeatCount, 1);
    EXPECT_EQ(SongSteps::readStep(bare).segmentRef, 0);

    auto step = *project.songs.song(1).findStep(id);
    // Clearing the override must remove the property from the tree, not just leave a neutral
    // value, and undo must bring the property back.
    step.bpmOverride.reset();
    ASSERT_TRUE(perform(SongUpdateStepCommand::create(&project.songs, 1, id, step).release()));
    EXPECT_FALSE(project.songs.song(1).getStepsTree().getChild(0).hasProperty(ids::bpmOverride));
    ASSERT_TRUE(project.history.undo());
    EXPECT_TRUE(project.songs.song(1).getStepsTree().getChild(0).hasProperty(ids::bpmOverride));
}

TEST_F(SongCommands, InsertsClampTheirIndexAndUndoFindsTheStepById)
{
    for (int s : {1, 2, 3})
        project.addStep(1, s);
    // In a song of three steps, index 10 means the end and -2 the front.
    ASSERT_TRUE(perform(insert(10, 9).release()));
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{1, 2, 3, 9}));
    ASSERT_TRUE(perform(insert(-2, 8).release()));
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{8, 1, 2, 3, 9}));

    // Another edit moves the inserted step; undoing the insert still removes it.
    auto move = std::make_unique<SongMoveStepCommand>();
    move->state = &project.songs;
    move->song = 1;
    move->stepId = project.songs.song(1).stepAt(0).stepId;
    move->fromIndex = 0;
    move->toIndex = 40;
    ASSERT_TRUE(perform(move.release()));
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{1, 2, 3, 9, 8}));
    ASSERT_TRUE(project.history.undo());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{8, 1, 2, 3, 9}));
    ASSERT_TRUE(project.history.undo());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{1, 2, 3, 9}));

    // A command without a state has nothing to work on and reports failure both ways.
    SongInsertStepCommand detached;
    EXPECT_FALSE(detached.perform());
    EXPECT_FALSE(detached.undo());
}

TEST_F(SongCommands, DeletesComeBackAtTheirPlaceOrBehindWhatIsLeft)
{
    std::vector<int> ids;
    for (int s : {1, 2, 3, 4, 5})
        ids.push_back(project.addStep(1, s));
    // create looks up the step's index from its id, so the third step gives 2, the place undo
    // returns it to.
    auto remove = SongDeleteStepCommand::create(&project.songs, 1, ids[2]);
    EXPECT_EQ(remove->index, 2);
    ASSERT_TRUE(remove->perform());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{1, 2, 4, 5}));
    ASSERT_TRUE(remove->undo());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{1, 2, 3, 4, 5}));

    ASSERT_TRUE(remove->perform());
    // Only segment 5 is left, so the remembered index 2 lies past the end and segment 3 comes back
    // behind it.
    for (int id : {ids[0], ids[1], ids[3]})
        project.songs.song(1).removeStep(id);
    ASSERT_TRUE(remove->undo());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{5, 3}));

    // An unknown id gives index -1, and undo then refuses instead of clamping to the front and
    // inserting a step that never existed.
    auto missing = SongDeleteStepCommand::create(&project.songs, 1, 999);
    EXPECT_EQ(missing->index, -1);
    EXPECT_FALSE(missing->undo());

    // An update of a deleted step writes nothing and still succeeds.
    SongStep step;
    step.segmentRef = 44;
    auto update = SongUpdateStepCommand::create(&project.songs, 1, 999, step);
    EXPECT_EQ(update->oldStep, SongStep{});
    EXPECT_TRUE(update->perform());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{5, 3}));
}

TEST_F(SongCommands, MovesClampToTheSongAndUndoToTheirFormerPlace)
{
    std::vector<int> ids;
    for (int s : {1, 2, 3, 4, 5})
        ids.push_back(project.addStep(1, s));
    SongMoveStepCommand move;
    move.state = &project.songs;
    move.song = 1;
    move.stepId = ids[1];
    move.fromIndex = 1;
    // 40 is clamped to the last place, so segment 2 ends behind 5. Undo relies on fromIndex to put
    // it back second.
    move.toIndex = 40;
    ASSERT_TRUE(move.perform());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{1, 3, 4, 5, 2}));
    ASSERT_TRUE(move.undo());
    EXPECT_EQ(segmentsOf(1), (std::vector<int>{1, 2, 3, 4, 5}));
    // Unlike an insert's index, a negative fromIndex is not clamped: undo refuses it.
    move.fromIndex = -1;
    EXPECT_FALSE(move.undo());
}

TEST(SongModeActivator, ReportsSongModeOnlyForScreenModeChanges)
{
    frontpanel::ScreenModeManager manager;
    std::vector<bool> calls;
    {
        // The activator lives only in this scope, so the listener count checked afterwards shows
        // that its destruction unregisters it.
        frontpanel::SongModeActivator activator(manager, [&calls](bool on) { calls.push_back(on); });
        manager.toggleMode();
        // Segment, song and tempo changes also go through the manager, but must not reach the
        // callback. Only the two toggles do, as true and then false.
        manager.setSegment(2);
        manager.setSong(5);
        manager.setTempo(120.0);
        manager.toggleMode();
    }
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(manager.listenerCount(), 0u);
}
