/*
 * Runs sequence edits through a project's undo history and reads the stored events back, so most
 * expectations concern what the segment tree holds after do, undo and redo. The fixture's
 * perform() hooks a counter to a command and gives it to the history, and events() decodes the
 * tree in its stored order, which some tests rely on. Other cases ask the factories and naming
 * rules directly, without performing anything. gtest builds the fixture anew for each test, so
 * neither the project nor the counter carries over.
 */
#include "sequencer/SequenceEditCommand.h"

#include "support/SequencerProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ovra::SequenceEditCommand;
using ovra::SequenceEvent;

namespace
{
SequenceEvent event(int pad, int tick, int id, std::optional<float> captured = std::nullopt)
{
    SequenceEvent e;
    e.eventPad = pad;
    e.tick = tick;
    e.eventId = id;
    e.capturedBasePitch = captured;
    return e;
}

struct SequenceEdit : ::testing::Test
{
    ovra::test::SequencerProject project;
    // Counts onApplied calls. Undo and redo raise it as well as the first perform, so a do, undo,
    // redo round ends at 3.
    int applied = 0;

    // Decodes the children in tree order without sorting by tick; the clear test depends on this
    // to see where restored events were inserted.
    std::vector<SequenceEvent> events(int segment)
    {
        std::vector<SequenceEvent> found;
        for (const auto& child : project.sequencer.segment(segment).getEventsTree())
            found.push_back(ovra::SegmentEvents::readEvent(child));
        return found;
    }

    // Gives the command to the history and returns the history's verdict. The callback captures
    // the fixture, so the command may not be applied after the test object is gone.
    bool perform(std::unique_ptr<SequenceEditCommand> command)
    {
        command->onApplied = [this] { ++applied; };
        // Pad and name are read into locals first: release() empties the unique_ptr, and the order
        // in which call arguments are evaluated is unspecified.
        const int pad = command->firstPad();
        const auto name = SequenceEditCommand::nameForType(command->type);
        return project.history.perform(command.release(), pad, name);
    }
};
} // namespace

TEST_F(SequenceEdit, AnAddedHitKeepsItsIdThroughUndoAndRedo)
{
    auto add = std::make_unique<SequenceEditCommand>();
    add->type = SequenceEditCommand::addHit;
    add->state = &project.sequencer;
    add->segment = 3;
    add->afterEvent = event(4, 120, 77);
    ASSERT_TRUE(perform(std::move(add)));
    ASSERT_TRUE(project.history.undo());
    EXPECT_TRUE(events(3).empty());
    ASSERT_TRUE(project.history.redo());
    ASSERT_EQ(events(3).size(), 1u);
    EXPECT_EQ(events(3)[0].eventId, 77);
    EXPECT_EQ(project.history.getUndoManager().getUndoDescription(), "Add Hit");
    EXPECT_EQ(applied, 3);
}

// Undo appends the cleared events instead of restoring their old places: with 12 added after the
// clear, the order is 12, 10, 11 although 12 has the latest tick.
TEST_F(SequenceEdit, UndoingAClearPutsTheEventsBackBehindLaterOnes)
{
    project.addEvent(1, 2, 0, 0, 1.0f, 10);
    project.addEvent(1, 2, 240, 0, 1.0f, 11);
    auto clear = SequenceEditCommand::createTyped(SequenceEditCommand::clearSegment, &project.sequencer, 1, {},
                                                  {event(2, 0, 10), event(2, 240, 11)});
    // Without this the command would count as a list command, which rewrites events even when its
    // type is a removing one, as the next test shows with clearPadRow.
    clear->usesLists = false;
    ASSERT_TRUE(perform(std::move(clear)));
    EXPECT_TRUE(events(1).empty());
    project.addEvent(1, 5, 960, 0, 1.0f, 12);
    ASSERT_TRUE(project.history.undo());
    const auto after = events(1);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].eventId, 12);
    EXPECT_EQ(after[1].eventId, 10);
    EXPECT_EQ(after[2].eventId, 11);
}

TEST_F(SequenceEdit, RewritingAVanishedEventChangesNothingButStillReports)
{
    project.addEvent(1, 2, 0, 0, 1.0f, 10);
    auto move = std::make_unique<SequenceEditCommand>();
    move->type = SequenceEditCommand::moveHit;
    move->state = &project.sequencer;
    move->segment = 1;
    // Events are found by id, and 99 is not in the segment. Event 10 has the same pad and tick but
    // must stay at tick 0; perform still succeeds and the callback still runs.
    move->beforeEvent = event(2, 0, 99);
    move->afterEvent = event(2, 480, 99);
    ASSERT_TRUE(perform(std::move(move)));
    EXPECT_EQ(events(1)[0].tick, 0);
    EXPECT_EQ(applied, 1);

    // A list command of a removing type rewrites instead.
    auto listed = SequenceEditCommand::createTyped(SequenceEditCommand::clearPadRow, &project.sequencer, 1,
                                                   {event(2, 0, 10)}, {event(2, 720, 10)});
    ASSERT_TRUE(perform(std::move(listed)));
    ASSERT_EQ(events(1).size(), 1u);
    EXPECT_EQ(events(1)[0].tick, 720);
}

// firstPad() gives a pad when the command's events agree on one and -1 otherwise: pads 3 and 3
// give 3, pads 3 and 4 give -1. Types 3 and 4 share a name, and numbers outside the known types,
// below or above, fall back to "Edit".
TEST_F(SequenceEdit, FirstPadAndNamesFollowTheirRules)
{
    auto draw = SequenceEditCommand::createDrawNotes(&project.sequencer, 1, {event(3, 0, 1), event(3, 10, 2)});
    EXPECT_EQ(draw->firstPad(), 3);
    draw = SequenceEditCommand::createDrawNotes(&project.sequencer, 1, {event(3, 0, 1), event(4, 10, 2)});
    EXPECT_EQ(draw->firstPad(), -1);
    auto row = std::make_unique<SequenceEditCommand>();
    row->type = SequenceEditCommand::clearPadRow;
    EXPECT_EQ(row->firstPad(), -1);
    auto edit = SequenceEditCommand::createTyped(SequenceEditCommand::moveHit, &project.sequencer, 1, {},
                                                 {event(6, 0, 1), event(6, 1, 2)});
    EXPECT_EQ(edit->firstPad(), 6);
    EXPECT_EQ(SequenceEditCommand::nameForType(4), "Set Velocity");
    EXPECT_EQ(SequenceEditCommand::nameForType(3), "Set Velocity");
    EXPECT_EQ(SequenceEditCommand::nameForType(14), "Edit");
    EXPECT_EQ(SequenceEditCommand::nameForType(-1), "Edit");
    EXPECT_EQ(row->getSizeInUnits(), static_cast<int>(sizeof(SequenceEditCommand)));
}

// The delta is subtracted, so 2 turns 60 into 58 and 50 into 48. One command comes back per
// segment with something to change, in segment order, which is why segment 6 with its single event
// on pad 3 yields none.
TEST_F(SequenceEdit, RebasingLowersCapturedPitchesOfThePadPerSegment)
{
    project.addEvent(1, event(2, 0, 1, 60.0f));
    project.addEvent(1, event(2, 10, 2));        // no captured pitch
    project.addEvent(1, event(3, 20, 3, 60.0f)); // another pad
    project.addEvent(4, event(2, 30, 4, 50.0f));
    project.addEvent(6, event(3, 30, 5, 50.0f)); // no event of the pad
    auto commands = SequenceEditCommand::rebaseCapturedPitch(&project.sequencer, 2, 2.0f);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]->segment, 1);
    EXPECT_EQ(commands[1]->segment, 4);
    for (auto& c : commands)
        ASSERT_TRUE(perform(std::move(c)));
    EXPECT_EQ(events(1)[0].capturedBasePitch, 58.0f);
    EXPECT_FALSE(events(1)[1].capturedBasePitch.has_value());
    EXPECT_EQ(events(1)[2].capturedBasePitch, 60.0f);
    EXPECT_EQ(events(4)[0].capturedBasePitch, 48.0f);

    // A zero delta or a null sequencer gives an empty list, so no undo step arises from a rebase
    // without effect.
    EXPECT_TRUE(SequenceEditCommand::rebaseCapturedPitch(&project.sequencer, 2, 0.0f).empty());
    EXPECT_TRUE(SequenceEditCommand::rebaseCapturedPitch(nullptr, 2, 1.0f).empty());
}

TEST_F(SequenceEdit, RebasingWithADeltaThatIsNoNumberWritesNothing)
{
    project.addEvent(1, event(2, 0, 1, 60.0f));
    for (float delta : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()})
    {
        auto commands = SequenceEditCommand::rebaseCapturedPitch(&project.sequencer, 2, delta);
        EXPECT_TRUE(commands.empty()) << delta;
        // Runs no pass while the list is empty as expected. If commands did come back, performing
        // them would let the checks below show what reached the tree.
        for (auto& c : commands)
            perform(std::move(c));
        ASSERT_TRUE(events(1)[0].capturedBasePitch.has_value());
        EXPECT_TRUE(std::isfinite(*events(1)[0].capturedBasePitch));
    }
}
