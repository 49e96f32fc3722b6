/*
 * Runs the live erase controller against a real processor, recorder and edit history, and checks
 * which hits go, which pads the engine holds for erasing and how the undo steps are cut. The
 * recorder has to be recording before the controller is started, and pads pressed from then on are
 * held in slots until they are released, replaced or the erase ends. No test waits for the timer:
 * the one that needs a tick calls it directly.
 */
#include "ui/face/LiveEraseController.h"

#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "support/ComponentSnapshot.h"
#include "ui/face/FaceRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::FaceRig;

// Starts each test with one hit on pads 3, 5 and 11 in the active segment. Pads 3 and 11 are 8
// apart and are pressed through the same slot below, while pad 5 serves as the pad nobody holds.
struct LiveEraseRig : FaceRig
{
    LiveEraseRig()
    {
        const int segment = processor().getSequencerState().getActiveSegment();
        addHit(segment, 3, 0);
        addHit(segment, 11, 0);
        addHit(segment, 5, 0);
        activeSegment = segment;
    }
    // Builds the controller on first use and hands out the same one afterwards. It is given
    // objects owned by the processor, and as a member of the derived rig it is destroyed before
    // the base rig that holds them.
    ovra::ui::LiveEraseController& controller()
    {
        if (!live)
            live = std::make_unique<ovra::ui::LiveEraseController>(
                processor().getRecorder(), engine(), processor().getEditHistory(),
                processor().getSequencerState(), processor().getPadManager());
        return *live;
    }
    int activeSegment = 1;
    std::unique_ptr<ovra::ui::LiveEraseController> live;
};
} // namespace

TEST(LiveEraseController, HeldPadsLoseTheirHitsAtThePlayheadAsOneUndoableEraseStep)
{
    LiveEraseRig rig;
    auto& history = rig.processor().getEditHistory();
    rig.processor().getRecorder().start();
    auto& live = rig.controller();
    int started = 0;
    live.onStarted = [&started] { ++started; };
    live.start();
    EXPECT_EQ(started, 1);

    // The arguments are the slot and the pad. The hit is already gone on the next lines without a
    // timer tick, so the press itself erases at the playhead.
    EXPECT_TRUE(live.padPressed(3, 3)) << "the press is taken and does not sound";
    EXPECT_TRUE(rig.engine().isPadHeldForLiveErase(3));
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 3), 0);
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 5), 1) << "pads not held keep their hits";
    EXPECT_TRUE(live.isTicking());

    // Stopping lets go of the pad still held and closes the undo step, which is why the step can
    // be undone at once while the recorder keeps running.
    live.stop();
    EXPECT_FALSE(rig.engine().isPadHeldForLiveErase(3));
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Erase");
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 3), 1) << "one undo brings the erased hit back";
    EXPECT_TRUE(rig.processor().getRecorder().isRecording());
    // The take goes on writing its own steps: a hit played now is a "Record" step, and undoing
    // it leaves the erased hit where the undo of the erase put it.
    EXPECT_FALSE(history.isTransactionOpen()) << "no step stays open to take other edits";
    rig.processor().getRecorder().commitNote(9, 0, 10, std::nullopt, std::nullopt, 1.0f, 0.0f, std::nullopt);
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Record");
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 9), 0);
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 3), 1);
    rig.processor().getRecorder().stop();
}

TEST(LiveEraseController, APadOfTheSameBankPositionTakesOverTheSlot)
{
    LiveEraseRig rig;
    rig.processor().getRecorder().start();
    auto& live = rig.controller();
    live.start();
    ASSERT_TRUE(live.padPressed(3, 3));
    // A slot holds one pad, so pad 11 pushes out pad 3 and the engine must be told to let pad 3
    // go.
    ASSERT_TRUE(live.padPressed(3, 11));
    EXPECT_FALSE(rig.engine().isPadHeldForLiveErase(3));
    EXPECT_TRUE(rig.engine().isPadHeldForLiveErase(11));
    EXPECT_EQ(live.heldPad(3), 11);
    // A release by pad looks for that pad among those held. Pad 3 is no longer there, so slot 3
    // keeps pad 11 until pad 11 itself is released, and then reads -1, the value for an empty
    // slot.
    live.padReleased(3);
    EXPECT_EQ(live.heldPad(3), 11) << "releasing the pad that left the slot changes nothing";
    live.padReleased(11);
    EXPECT_EQ(live.heldPad(3), -1);
    EXPECT_FALSE(live.isTicking()) << "no pad held: the 30 ms erasing stops";
    ASSERT_TRUE(live.padPressed(2, 2));
    EXPECT_TRUE(live.isTicking());
    // This release names the slot instead of the pad, and must free whichever pad the slot holds
    // in the engine as well.
    live.slotReleased(2);
    EXPECT_FALSE(rig.engine().isPadHeldForLiveErase(2));
    live.stop();
    rig.processor().getRecorder().stop();
}

TEST(LiveEraseController, StoppingTheRecorderEndsLiveEraseAndClosesItsStep)
{
    LiveEraseRig rig;
    auto& history = rig.processor().getEditHistory();
    rig.processor().getRecorder().start();
    auto& live = rig.controller();
    int stopped = 0;
    live.onStopped = [&stopped] { ++stopped; };
    live.start();
    ASSERT_TRUE(live.padPressed(3, 3));

    rig.processor().getRecorder().stop();
    // The controller learns that recording ended only at its next tick. Calling the tick by hand
    // makes the test independent of the message loop.
    live.timerCallback();
    EXPECT_FALSE(live.isActive()) << "live erase must not outlive recording";
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(rig.engine().isPadHeldForLiveErase(3)) << "the held pad sounds again";
    EXPECT_FALSE(history.isTransactionOpen());

    // A later, unrelated edit is a step of its own: undoing it leaves the erase alone.
    const int before = rig.hitsOf(rig.activeSegment, 3);
    // This erase goes straight to the recorder, not through the controller. Had the live erase
    // step stayed open, the undo below would also change pad 3, whose count was noted just before.
    rig.processor().getRecorder().eraseHeld(5);
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 5), 0);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 5), 1);
    EXPECT_EQ(rig.hitsOf(rig.activeSegment, 3), before);

    EXPECT_FALSE(live.padPressed(4, 4)) << "a press after recording ended sounds as usual";
}

TEST(LiveEraseController, StartAndStopWithoutAPadLeaveNoStepAndPressesWhileOffSound)
{
    LiveEraseRig rig;
    auto& undo = rig.processor().getEditHistory().getUndoManager();
    auto& live = rig.controller();
    EXPECT_FALSE(live.padPressed(1, 1));
    rig.processor().getRecorder().start();
    // Counted after the recorder has started, so that anything its start adds to the history is
    // not blamed on live erase.
    const auto stepsBefore = undo.getNumActionsInCurrentTransaction();
    live.start();
    live.stop();
    EXPECT_EQ(undo.getNumActionsInCurrentTransaction(), stepsBefore);
    EXPECT_NE(undo.getUndoDescription(), "Erase");
    rig.processor().getRecorder().stop();
}
