/*
 * Checks SongState, which keeps the songs node of the project tree, creates songs on request and
 * counts up the ids for new steps. song() limits its number to the valid range and creates what is
 * missing, while songHasSteps() does neither. Steps inserted with their own ids do not move the
 * counter, so resetNextStepId() or reattach() has to run after such changes.
 */
#include "model/SongState.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
ovra::StepRecord songStepWithId(int stepId)
{
    ovra::StepRecord record;
    record.stepId = stepId;
    return record;
}

// root comes before state because state is built from it. songs() returns a shared handle, so
// changes made through it reach the project tree.
struct SongStateTest : ::testing::Test
{
    SongStateTest() { state.ensure(); }

    juce::ValueTree songs() const { return root.getChildWithName(ids::songs); }

    juce::ValueTree root{ids::projectState};
    ovra::SongState state{root};
};
} // namespace

TEST_F(SongStateTest, FreshProjectHasSongsWithActiveSongOneAndNoSong)
{
    ASSERT_EQ(root.getNumChildren(), 1);
    EXPECT_EQ(static_cast<int>(songs().getProperty(ids::activeSong)), 1);
    // The active song is 1 although no song node exists yet; reading the number does not create
    // one.
    EXPECT_EQ(songs().getNumChildren(), 0);
    EXPECT_EQ(state.getActiveSong(), 1);
    EXPECT_EQ(state.getNextStepId(), 1);

    TreeChangeCounter counter(root);
    state.ensure();
    EXPECT_EQ(counter.changes(), 0);

    songs().setProperty(ids::activeSong, 4, nullptr);
    state.ensure();
    EXPECT_EQ(state.getActiveSong(), 4);
}

TEST_F(SongStateTest, SongNumbersAreLimitedAndEachSongIsMadeOnce)
{
    // 150 is limited to 99 and -3 to 0. The reference to the first song is still used after the
    // second has been created, so adding a song must not invalidate earlier accessors.
    auto& last = state.song(150);
    auto& first = state.song(-3);
    ASSERT_EQ(songs().getNumChildren(), 2);
    EXPECT_EQ(static_cast<int>(last.getSongTree().getProperty(ids::index)), 99);
    EXPECT_EQ(static_cast<int>(first.getSongTree().getProperty(ids::index)), 0);
    EXPECT_TRUE(last.getStepsTree().isValid());

    TreeChangeCounter counter(root);
    EXPECT_EQ(&state.song(99), &last);
    EXPECT_EQ(&state.song(0), &first);
    EXPECT_EQ(counter.changes(), 0);
}

TEST_F(SongStateTest, AStoredSongWithoutStepsGetsThem)
{
    // This node has an index and a loop flag but no steps child. song(7) must adopt and complete
    // it, not add a second song 7.
    juce::ValueTree stored(ids::song);
    stored.setProperty(ids::index, 7, nullptr).setProperty(ids::songLoop, true, nullptr);
    songs().appendChild(stored, nullptr);

    EXPECT_EQ(state.song(7).getSongTree(), stored);
    EXPECT_EQ(songs().getNumChildren(), 1);
    EXPECT_TRUE(stored.getChildWithName(ids::steps).isValid());
    EXPECT_TRUE(static_cast<bool>(stored.getProperty(ids::songLoop)));
}

TEST_F(SongStateTest, SongHasStepsCreatesNothingAndDoesNotLimit)
{
    // Song 99 gets a step on purpose: if the query limited its number as song() does, 150 would
    // wrongly be answered with song 99's steps.
    state.song(99).insertStep(0, songStepWithId(1));
    TreeChangeCounter counter(root);
    EXPECT_TRUE(state.songHasSteps(99));
    EXPECT_FALSE(state.songHasSteps(150));
    EXPECT_FALSE(state.songHasSteps(-1));
    EXPECT_FALSE(state.songHasSteps(3));
    EXPECT_EQ(counter.changes(), 0);
}

TEST_F(SongStateTest, StepIdCounterFollowsTheStoredIds)
{
    state.song(0).insertStep(0, songStepWithId(2));
    state.song(5).insertStep(0, songStepWithId(17));
    // The highest id across all songs counts: 17 in song 5 beats 2 in song 0, so the next is 18.
    state.resetNextStepId();
    EXPECT_EQ(state.getNextStepId(), 18);
    EXPECT_EQ(state.takeNextStepId(), 18);
    EXPECT_EQ(state.getNextStepId(), 19);

    juce::ValueTree emptyRoot(ids::projectState);
    ovra::SongState empty(emptyRoot);
    // There is no songs node before ensure(), and the counter must still start at 1.
    empty.resetNextStepId();
    EXPECT_EQ(empty.getNextStepId(), 1);
    empty.ensure();
    empty.resetNextStepId();
    EXPECT_EQ(empty.getNextStepId(), 1);
}

TEST_F(SongStateTest, ReattachAfterAClearStartsIdsAgain)
{
    state.song(1).insertStep(0, songStepWithId(30));
    state.resetNextStepId();
    EXPECT_EQ(state.getNextStepId(), 31);

    // Clearing removes every song and writes activeSong 1, then reattaches.
    songs().removeAllChildren(nullptr);
    state.reattach();
    EXPECT_EQ(state.getNextStepId(), 1);
    EXPECT_FALSE(state.songHasSteps(1));
    // Song 1 had an accessor before the clear. Had it been kept, it would still show the step in
    // the detached node; instead a new, empty song is created.
    EXPECT_EQ(state.song(1).getNumSteps(), 0);
    EXPECT_EQ(songs().getNumChildren(), 1);
}
