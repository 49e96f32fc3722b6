/*
 * Learning binds the next suitable message to an armed control, and these tests check when it
 * commits, with which mode, and when it reports a conflict instead. A test arms a target and
 * offers events one by one; the answer says whether learning consumed the event, and the result
 * arrives through onCommit or onConflict, which the rig stores in lists. Nothing here writes a
 * commit into the router's table, so the table holds only what a test puts there itself.
 */
#include "midi/MidiLearnController.h"
#include "controls/ControlRegistry.h"
#include "midi/MidiRouter.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

using ovra::BindingClass;
using ovra::BindingMode;
using ovra::CompiledBindingTable;
using ovra::ControlAddress;
using ovra::ControlKind;
using ovra::LearnEvent;
using ovra::MidiLearnController;
using ovra::RelativeEncoding;

namespace
{
struct LearnRig
{
    LearnRig()
    {
        registry.registerControl(ovra::test::testTargetOn(value, "app", "fader0"));
        registry.registerControl(ovra::test::testTargetOn(other, "app", "fader1"));
        // Both callbacks capture the rig's address, so a rig must not be copied or moved once
        // built.
        learn.onCommit = [this](const MidiLearnController::LearnCommit& commit)
        { commits.push_back(commit); };
        learn.onConflict = [this](const MidiLearnController::LearnConflict& conflict)
        { conflicts.push_back(conflict); };
    }

    static LearnEvent controller(int number, int value)
    {
        return {1, BindingClass::controlChange, 1, number, false, value};
    }
    // A note carries its on state and -1 for the value, while a controller event carries a value
    // and leaves the on state false.
    static LearnEvent note(int number, bool on) { return {1, BindingClass::note, 1, number, on, -1}; }

    // Feeds the values of one controller; returns what each offer answered.
    std::vector<bool> feed(std::initializer_list<int> values, int number = 13)
    {
        std::vector<bool> consumed;
        for (const int v : values)
            consumed.push_back(learn.offer(controller(number, v)));
        return consumed;
    }

    // Needs at least one commit, since back() on an empty list is undefined; the tests assert the
    // count first.
    BindingMode committedMode() const { return CompiledBindingTable::entryMode(commits.back().binding); }
    RelativeEncoding committedEncoding() const
    {
        return CompiledBindingTable::entryEncoding(commits.back().binding);
    }

    float value = 0.0f;
    float other = 0.0f;
    ControlAddress fader0 = ControlAddress::stable("app", "fader0");
    ControlAddress fader1 = ControlAddress::stable("app", "fader1");
    ovra::ControlRegistry registry;
    ovra::MidiRouter router;
    MidiLearnController learn{router, registry};
    std::vector<MidiLearnController::LearnCommit> commits;
    std::vector<MidiLearnController::LearnConflict> conflicts;
};
} // namespace

TEST(MidiLearnController, TheModeFollowsWhatTheControllerSends)
{
    struct Case
    {
        std::vector<int> values;
        size_t commitAfter; // messages until the commit
        BindingMode mode;
        RelativeEncoding encoding;
    };
    // Some first values can be read in two ways. A 1 may be a position or a two's complement step
    // of +1, with 127 as -1, and 65 may be a position or +1 counted from 64. The second message
    // settles these: 65 again is a step, a leap to 90 is a position. The climb from 5 to 9 needs
    // five messages, while 64 alone commits at once.
    const std::vector<Case> cases{
        {{64}, 1, BindingMode::absolute7Bit, RelativeEncoding::twosComplement},
        {{1, 1}, 2, BindingMode::relative, RelativeEncoding::twosComplement},
        {{1, 127}, 2, BindingMode::relative, RelativeEncoding::twosComplement},
        {{5, 6, 7, 8, 9}, 5, BindingMode::absolute7Bit, RelativeEncoding::twosComplement},
        {{65, 65}, 2, BindingMode::relative, RelativeEncoding::binaryOffset},
        {{65, 90}, 2, BindingMode::absolute7Bit, RelativeEncoding::twosComplement},
    };
    for (const auto& c : cases)
    {
        LearnRig rig;
        ASSERT_TRUE(rig.learn.arm(rig.fader0, 1));
        for (size_t i = 0; i < c.values.size(); ++i)
        {
            EXPECT_TRUE(rig.learn.offer(LearnRig::controller(13, c.values[i])));
            // For the row that starts with 5, commitAfter is 5: indexes 0 to 3 expect no commit
            // and index 4 expects one.
            EXPECT_EQ(rig.commits.size(), i + 1 >= c.commitAfter ? 1u : 0u) << i;
        }
        ASSERT_EQ(rig.commits.size(), 1u);
        EXPECT_EQ(rig.committedMode(), c.mode) << c.values[0];
        EXPECT_EQ(rig.committedEncoding(), c.encoding) << c.values[0];
        EXPECT_EQ(rig.commits[0].event.value, c.values[0]) << "the location of the first message";
        // The option given to arm comes back unchanged in the commit.
        EXPECT_EQ(rig.commits[0].option, 1);
        EXPECT_EQ(rig.learn.getPhase(), MidiLearnController::Phase::idle);
    }
}

TEST(MidiLearnController, AnotherControllerDuringDetectionCommitsTheFirstAndIsNotConsumed)
{
    LearnRig rig;
    rig.learn.arm(rig.fader0, 0);
    // A lone 3 could still be a step or a position, so the mode stays open until the next event.
    EXPECT_TRUE(rig.learn.offer(LearnRig::controller(13, 3)));
    EXPECT_FALSE(rig.learn.offer(LearnRig::controller(14, 3)));
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits[0].event.number, 13);
    // Detection cut short falls back to a plain absolute binding.
    EXPECT_EQ(rig.committedMode(), BindingMode::absolute7Bit);
}

TEST(MidiLearnController, ButtonsLearnFromNoteOnsAndLeaveNoteOffsAlone)
{
    LearnRig rig;
    const_cast<ovra::ControlDescriptor*>(rig.registry.find(rig.fader0))->kind = ControlKind::toggle;
    EXPECT_FALSE(rig.learn.arm(ControlAddress::stable("app", ""), 1)) << "an invalid address arms nothing";
    rig.learn.arm(rig.fader0, 1);
    // The note-off is passed over without ending the learn, so the note-on that follows still
    // commits.
    EXPECT_FALSE(rig.learn.offer(LearnRig::note(36, false)));
    EXPECT_TRUE(rig.learn.offer(LearnRig::note(36, true)));
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.committedMode(), BindingMode::toggle);
    EXPECT_FALSE(rig.learn.offer(LearnRig::note(36, false))) << "learning is over";
}

TEST(MidiLearnController, ABoundControllerReportsAConflictThatCanBeAccepted)
{
    LearnRig rig;
    ovra::MidiRouter::TableEdit edit;
    // Slot 1, controller class, channel 1, number 13: exactly the location that the rig's
    // controller events come from.
    edit.bindings.push_back(
        {1, 1, 1, 13,
         CompiledBindingTable::packEntry(rig.registry.internAddress(rig.fader1), BindingMode::absolute7Bit,
                                         RelativeEncoding::twosComplement, 0)});
    ASSERT_TRUE(rig.router.editTable(edit));

    rig.learn.arm(rig.fader0, 1);
    // The event is consumed even though it leads to a conflict and not to a commit.
    EXPECT_TRUE(rig.learn.offer(LearnRig::controller(13, 64)));
    EXPECT_TRUE(rig.commits.empty());
    ASSERT_EQ(rig.conflicts.size(), 1u);
    EXPECT_EQ(rig.conflicts[0].existingTarget, rig.fader1);
    EXPECT_EQ(rig.conflicts[0].newTarget, rig.fader0);
    EXPECT_TRUE(rig.learn.commitPendingConflict());
    ASSERT_EQ(rig.commits.size(), 1u);
    EXPECT_EQ(rig.commits[0].binding, rig.conflicts[0].pending.binding);
    // A pending conflict can be taken up once; the first call used it.
    EXPECT_FALSE(rig.learn.commitPendingConflict());

    // The accepted commit was only stored in the rig's list, so fader1 still owns the location and
    // the same message conflicts again.
    rig.learn.arm(rig.fader0, 1);
    rig.learn.offer(LearnRig::controller(13, 64));
    rig.learn.cancel();
    EXPECT_FALSE(rig.learn.commitPendingConflict()) << "cancel drops the conflict";

    // The location bound to the armed target already commits without a conflict.
    rig.learn.arm(rig.fader1, 1);
    rig.learn.offer(LearnRig::controller(13, 64));
    EXPECT_EQ(rig.commits.size(), 2u);
    // Two conflicts came from arming fader0 twice; the two commits are the accepted one and this
    // last one.
    EXPECT_EQ(rig.conflicts.size(), 2u);
    EXPECT_EQ(rig.learn.bindingsForTarget(rig.fader1).size(), 1u);
    EXPECT_TRUE(rig.learn.bindingsForTarget(rig.fader0).empty());
}
