/*
 * Checks SongSteps, which wraps a song tree and presents its steps as StepRecord values in playing
 * order. Building it adds the steps child if there is none. The tests cover the conversion between
 * record and node, the limits on repeat counts and insert positions, and lookup, update and
 * removal by step id. Ids need not be unique, so segmentRef is used to tell steps with the same id
 * apart.
 */
#include "model/SongSteps.h"
#include "model/Identifiers.h"
#include "support/TreeChangeCounter.h"

#include <gtest/gtest.h>

namespace ids = ovra::ids;

namespace
{
ovra::StepRecord stepWithId(int stepId, int segmentRef = 0)
{
    ovra::StepRecord record;
    record.stepId = stepId;
    record.segmentRef = segmentRef;
    return record;
}

// The song node starts bare; building steps from it adds the child that the tests work on.
struct SongStepsTest : ::testing::Test
{
    juce::ValueTree song{ids::song};
    ovra::SongSteps steps{song};
};
} // namespace

TEST_F(SongStepsTest, BuildingGivesTheSongOneStepsChild)
{
    ASSERT_EQ(song.getNumChildren(), 1);
    EXPECT_EQ(steps.getStepsTree(), song.getChildWithName(ids::steps));

    TreeChangeCounter counter(song);
    // A second accessor on the same song must find the existing child and change nothing.
    ovra::SongSteps again(song);
    EXPECT_EQ(counter.changes(), 0);
}

TEST_F(SongStepsTest, RecordRoundTripsThroughANode)
{
    ovra::StepRecord record;
    record.segmentRef = 12;
    record.repeatCount = 4;
    record.bpmOverride = 121.5;
    record.swingOverride = 58.0;
    record.transposeOverride = -7;
    record.mixRef = 3;
    record.stepId = 17;

    juce::ValueTree node(ids::step);
    ovra::SongSteps::writeStep(node, record);
    EXPECT_EQ(ovra::SongSteps::readStep(node), record);
    // The types are checked as well, since a tempo stored as an integer would lose its fraction:
    // 121.5 has to survive.
    EXPECT_TRUE(node.getProperty(ids::bpmOverride).isDouble());
    EXPECT_TRUE(node.getProperty(ids::transposeOverride).isInt());

    // Resetting an override has to remove its property. Otherwise the next read would bring back
    // the old tempo or mix.
    record.bpmOverride.reset();
    record.mixRef.reset();
    ovra::SongSteps::writeStep(node, record);
    EXPECT_FALSE(node.hasProperty(ids::bpmOverride));
    EXPECT_FALSE(node.hasProperty(ids::mixRef));
    EXPECT_EQ(ovra::SongSteps::readStep(node), record);

    TreeChangeCounter counter(node);
    // Writing what the node already holds must not notify listeners.
    ovra::SongSteps::writeStep(node, record);
    EXPECT_EQ(counter.changes(), 0);
}

TEST_F(SongStepsTest, RepeatCountBelowTwoIsOne)
{
    // The limit applies on both sides: writing stores 1 for each of these counts, and reading
    // corrects a count that is already in the tree.
    for (int repeat : {0, -5, 1})
    {
        juce::ValueTree node(ids::step);
        ovra::StepRecord record;
        record.repeatCount = repeat;
        ovra::SongSteps::writeStep(node, record);
        EXPECT_EQ(static_cast<int>(node.getProperty(ids::repeatCount)), 1) << repeat;

        // Set directly to get past writeStep, as a value already stored in a project would be, so
        // that the limit in readStep is tested by itself.
        node.setProperty(ids::repeatCount, repeat, nullptr);
        EXPECT_EQ(ovra::SongSteps::readStep(node).repeatCount, 1) << repeat;
    }
    EXPECT_EQ(ovra::SongSteps::readStep(juce::ValueTree(ids::step)), ovra::StepRecord());
}

TEST_F(SongStepsTest, InsertPositionIsLimitedToTheList)
{
    steps.insertStep(0, stepWithId(1));
    steps.insertStep(1, stepWithId(2));
    steps.insertStep(2, stepWithId(3));
    // A negative position means the front here, unlike ValueTree::addChild, where -1 appends. A
    // position past the end appends, so the order becomes 4, 1, 2, 3, 5.
    steps.insertStep(-1, stepWithId(4));
    steps.insertStep(10, stepWithId(5));

    const int expectedOrder[] = {4, 1, 2, 3, 5};
    ASSERT_EQ(steps.getNumSteps(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(steps.stepAt(i).stepId, expectedOrder[i]) << i;
    // Reading outside the list is not limited in this way; it gives a default record.
    EXPECT_EQ(steps.stepAt(5), ovra::StepRecord());
    EXPECT_EQ(steps.stepAt(-1), ovra::StepRecord());
}

TEST_F(SongStepsTest, ByIdOperationsFindTheFirstMatch)
{
    steps.insertStep(0, stepWithId(4, 1));
    steps.insertStep(1, stepWithId(4, 2));
    steps.insertStep(2, stepWithId(6, 3));

    EXPECT_EQ(steps.indexOfStep(6), 2);
    EXPECT_EQ(steps.indexOfStep(99), -1);
    EXPECT_EQ(steps.findStep(4)->segmentRef, 1);
    EXPECT_FALSE(steps.findStep(99).has_value());

    // The record carries id 8, but the step keeps the id it was found by, so it can still be
    // reached as 4 in the next update.
    auto record = stepWithId(8, 9);
    record.bpmOverride = 100.0;
    EXPECT_TRUE(steps.updateStep(4, record));
    EXPECT_EQ(static_cast<int>(steps.getStepsTree().getChild(0).getProperty(ids::stepId)), 4);
    EXPECT_EQ(steps.stepAt(0).segmentRef, 9);
    EXPECT_EQ(steps.stepAt(1).segmentRef, 2);

    // An update replaces the whole record, so an override that is now empty disappears from the
    // node.
    record.bpmOverride.reset();
    EXPECT_TRUE(steps.updateStep(4, record));
    EXPECT_FALSE(steps.getStepsTree().getChild(0).hasProperty(ids::bpmOverride));

    TreeChangeCounter counter(song);
    EXPECT_FALSE(steps.updateStep(99, record));
    EXPECT_FALSE(steps.removeStep(99));
    EXPECT_EQ(counter.changes(), 0);

    EXPECT_TRUE(steps.removeStep(4));
    EXPECT_EQ(steps.getNumSteps(), 2);
    // The first step with id 4 is gone and the second, with segmentRef 2, has taken its place.
    EXPECT_EQ(steps.stepAt(0).segmentRef, 2);
}

TEST_F(SongStepsTest, AMissingIdMatchesOnlyMinusOne)
{
    auto stepsTree = steps.getStepsTree();
    stepsTree.appendChild(juce::ValueTree(ids::step), nullptr);
    EXPECT_EQ(steps.indexOfStep(0), -1);
    // The search treats a missing id as -1, while the record read from the same node reports the
    // default 0. An id taken from such a record would therefore not find the step again.
    EXPECT_EQ(steps.indexOfStep(-1), 0);
    EXPECT_EQ(steps.stepAt(0).stepId, 0);
}
