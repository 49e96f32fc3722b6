/*
 * Checks how controls behave while the assign controller is learning: which highlight and badge
 * they show, and whether a press goes to the controller or to the control's own action.
 * FaceAssignRig puts a button and a knob on a stage over one registered target; tests link them
 * with setAssignTarget, switch assign mode on, click, and then send MIDI to complete the binding.
 * Highlight 0 means nothing to show, 1 bound and 2 learning. The last test covers the listener
 * link between controls and controller.
 */
#include "controls/assign/MidiAssignController.h"
#include "ui/kit/ButtonComponent.h"
#include "ui/kit/FaderComponent.h"
#include "ui/kit/KnobComponent.h"
#include "ui/kit/MidiAssignHighlight.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/QueuedMessages.h"
#include "support/TestControlTargets.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

#include <new>

namespace ovra
{
namespace
{
using test::UiDriver;

// The chain comes first, since the controller reference is bound to it and it must outlive the
// controls that listen there. The button covers 20 to 80 and the knob 120 to 180 across, so (50,
// 50) and (150, 50) are their centres.
struct FaceAssignRig
{
    FaceAssignRig()
    {
        ControlDescriptor runStop;
        runStop.address = ControlAddress::stable("app", "runStop");
        runStop.label = "Run/Stop";
        runStop.kind = ControlKind::toggle;
        runStop.getter = [] { return 0.0f; };
        runStop.setter = [](float) {};
        chain.registry.registerControl(std::move(runStop));
        button.setBounds(20, 20, 60, 60);
        knob.setBounds(120, 20, 60, 60);
        stage.addAndMakeVisible(button);
        stage.addAndMakeVisible(knob);
        button.onPress = [this] { ++presses; };
    }

    test::AssignRig chain;
    MidiAssignController& controller = chain.controller;
    test::FaceStage stage;
    ui::ButtonComponent button{ui::ButtonType::Standard};
    ui::KnobComponent knob;
    int presses = 0;
};

TEST(MidiAssignHighlight, StatesFollowLearningRegistrationAndBindings)
{
    test::AssignRig chain;
    auto& controller = chain.controller;
    const auto registered = ControlAddress::stable("app", "runStop");
    const auto unregistered = ControlAddress::stable("app", "nothing");
    chain.registry.registerControl(test::testTarget("app", "runStop", "Run/Stop", [] { return 0.0f; }, [](float) {},
                                                    ControlKind::toggle));
    // Without a controller, or outside assign mode, the state is 0 even for a registered target.
    EXPECT_EQ(ui::MidiAssignHighlight::stateOf(nullptr, registered), 0);
    EXPECT_EQ(ui::MidiAssignHighlight::stateOf(&controller, registered), 0);
    controller.setAssignMode(true);
    EXPECT_TRUE(controller.targetClicked(unregistered)) << "consumed even though arming fails";
    EXPECT_EQ(ui::MidiAssignHighlight::stateOf(&controller, unregistered), 2) << "learning wins over registration";
    // The failed arm still counts as learning, so it is dropped before the registered target is
    // clicked.
    controller.cancelArm();
    ASSERT_TRUE(controller.targetClicked(registered));
    EXPECT_EQ(ui::MidiAssignHighlight::stateOf(&controller, registered), 2);
    ASSERT_TRUE(chain.sendControlChange(20));
    // The incoming message both binds the target and ends learning, which takes the state from 2
    // to 1.
    EXPECT_EQ(ui::MidiAssignHighlight::stateOf(&controller, registered), 1);
    EXPECT_EQ(controller.bindingSummary(registered), "CC 20");
}

TEST(FaceAssignState, AnUnregisteredControlSaysSoAndItsClickStaysAnOrdinaryClick)
{
    FaceAssignRig rig;
    rig.button.setAssignTarget(&rig.controller, ControlAddress::positional(ControlFamily::button, 0));
    rig.controller.setAssignMode(true);
    EXPECT_EQ(rig.button.assignState().badgeText(), "no target yet");
    EXPECT_EQ(rig.button.assignState().highlightState(), 0);
    UiDriver driver(rig.stage);
    driver.click({50, 50});
    // No target is registered at this address, so assign mode leaves the click alone and the
    // button's own action runs once.
    EXPECT_EQ(rig.presses, 1);
}

TEST(FaceAssignState, AClickArmsASecondaryClickClearsToUnbound)
{
    FaceAssignRig rig;
    rig.button.setAssignTarget(&rig.controller, ControlAddress::stable("app", "runStop"));
    // Repeating the call with the same target must not disturb the arming, binding and clearing
    // below.
    rig.button.setAssignTarget(&rig.controller, ControlAddress::stable("app", "runStop"));
    rig.controller.setAssignMode(true);
    EXPECT_EQ(rig.button.assignState().badgeText(), "unbound");
    UiDriver driver(rig.stage);
    driver.click({50, 50});
    EXPECT_EQ(rig.presses, 0) << "the press went to assign mode";
    EXPECT_TRUE(rig.controller.isArmed(ControlAddress::stable("app", "runStop")));
    EXPECT_EQ(rig.button.assignState().highlightState(), 2);
    ASSERT_TRUE(rig.chain.sendNote(36));
    EXPECT_EQ(rig.button.assignState().badgeText(), "36");
    EXPECT_EQ(rig.button.assignState().highlightState(), 1);
    test::ComponentSnapshot::renderAndWrite(rig.stage, "assign-bound-button");

    driver.rightClick({50, 50});
    EXPECT_EQ(rig.button.assignState().badgeText(), "unbound");
    EXPECT_EQ(rig.button.assignState().highlightState(), 0);
    EXPECT_EQ(rig.presses, 0);
}

TEST(FaceAssignState, ASecondaryClickWhileAMacroWaitsClearsNothingButIsTaken)
{
    FaceAssignRig rig;
    const auto target = ControlAddress::stable("app", "runStop");
    rig.button.setAssignTarget(&rig.controller, target);
    rig.controller.setAssignMode(true);
    rig.controller.targetClicked(target);
    ASSERT_TRUE(rig.chain.sendControlChange(1));
    // The target is already bound to CC 1 when the macro starts to wait, so there is a binding the
    // secondary click could wrongly clear.
    rig.controller.beginMacroAssign(3);
    UiDriver driver(rig.stage);
    driver.rightClick({50, 50});
    EXPECT_EQ(rig.controller.bindingSummary(target), "CC 1");
    EXPECT_EQ(rig.presses, 0);
}

TEST(FaceAssignState, AKnobPressTakenByAssignModeDoesNotTurnIt)
{
    FaceAssignRig rig;
    rig.knob.setAssignTarget(&rig.controller, ControlAddress::stable("app", "runStop"));
    rig.controller.setAssignMode(true);
    UiDriver driver(rig.stage);
    driver.press({150, 50});
    driver.dragTo({150, 20});
    driver.dragTo({150, 0});
    driver.release({150, 0});
    // The drag went up 50 pixels, yet the knob keeps its starting value of 64. The shorter drag of
    // 20 pixels after assign mode is off does raise it, which shows that such a gesture normally
    // turns the knob.
    EXPECT_EQ(rig.knob.getValue(), 64.0);
    rig.controller.setAssignMode(false);
    driver.press({150, 50});
    driver.dragTo({150, 30});
    driver.release({150, 30});
    EXPECT_GT(rig.knob.getValue(), 64.0);
}

// Counts the notices a listener of the assign controller gets.
struct NoticeCounter final : MidiAssignController::Listener
{
    explicit NoticeCounter(int& count)
        : notices(count)
    {
    }
    void assignStateChanged() override { ++notices; }
    // A reference, so the tally lives outside the counter and can be read wherever the counter
    // itself is placed.
    int& notices;
};

// A view's controls that go (a closed view) leave the controller: switching assign mode on
// afterwards tells the controls still there and nothing at the place of one that went.
TEST(FaceAssignState, ControlsLeaveTheControllerWhenTheyGo)
{
    test::AssignRig chain;
    auto& controller = chain.controller;
    float level = 0.0f;
    chain.registry.registerControl(test::testTargetOn(level, "app", "fader1"));
    ui::FaderComponent staying;
    staying.setAssignTarget(&controller, ControlAddress::stable("app", "fader1"));
    int heard = 0;
    NoticeCounter listening(heard);
    controller.addListener(&listening);

    // The fader that goes lives in storage of its own; once it is gone a counter takes the
    // place of its listener part, so a notice still sent there would be counted.
    alignas(ui::FaderComponent) unsigned char storage[sizeof(ui::FaderComponent)];
    auto* going = new (storage) ui::FaderComponent;
    going->setAssignTarget(&controller, ControlAddress::stable("app", "fader0"));
    // The listener part may sit at an offset inside the fader, so its address is worked out while
    // the fader is still alive.
    auto* goneListener = static_cast<MidiAssignController::Listener*>(going);
    going->~FaderComponent();
    int heardWhereItWas = 0;
    // This counter is never added to the controller. Anything it counts can only come from an
    // entry the fader left behind.
    auto* probe = new (static_cast<void*>(goneListener)) NoticeCounter(heardWhereItWas);

    controller.setAssignMode(true);
    // Notices may still be waiting in the message queue, so they are delivered before the counts
    // are read. Without this a count of 0 would prove nothing.
    ovra::test::deliverQueuedMessages();
    EXPECT_GT(heard, 0) << "the switch is told to listeners";
    EXPECT_EQ(heardWhereItWas, 0) << "the fader that went is no longer told";
    EXPECT_TRUE(staying.assignState().isAssignMode());
    EXPECT_EQ(staying.assignState().badgeText(), "unbound");

    // Placement new leaves the destructor call to the test; the storage itself is a plain local
    // array.
    probe->~NoticeCounter();
    controller.removeListener(&listening);
}
} // namespace
} // namespace ovra
