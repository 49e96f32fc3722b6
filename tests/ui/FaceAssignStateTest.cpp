#include "controls/assign/MidiAssignController.h"
#include "ui/face/ButtonComponent.h"
#include "ui/face/FaderComponent.h"
#include "ui/face/KnobComponent.h"
#include "ui/face/MidiAssignHighlight.h"

#include "support/AssignRig.h"
#include "support/ComponentSnapshot.h"
#include "support/TestControlTargets.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
using test::UiDriver;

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
    ButtonComponent button{ButtonType::Standard};
    KnobComponent knob;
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
    EXPECT_EQ(MidiAssignHighlight::stateOf(nullptr, registered), 0);
    EXPECT_EQ(MidiAssignHighlight::stateOf(&controller, registered), 0);
    controller.setAssignMode(true);
    EXPECT_TRUE(controller.targetClicked(unregistered)) << "consumed even though arming fails";
    EXPECT_EQ(MidiAssignHighlight::stateOf(&controller, unregistered), 2) << "learning wins over registration";
    controller.cancelArm();
    ASSERT_TRUE(controller.targetClicked(registered));
    EXPECT_EQ(MidiAssignHighlight::stateOf(&controller, registered), 2);
    ASSERT_TRUE(chain.sendControlChange(20));
    EXPECT_EQ(MidiAssignHighlight::stateOf(&controller, registered), 1);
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
    EXPECT_EQ(rig.presses, 1);
}

TEST(FaceAssignState, AClickArmsASecondaryClickClearsToUnbound)
{
    FaceAssignRig rig;
    rig.button.setAssignTarget(&rig.controller, ControlAddress::stable("app", "runStop"));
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
    EXPECT_EQ(rig.knob.getValue(), 64.0);
    rig.controller.setAssignMode(false);
    driver.press({150, 50});
    driver.dragTo({150, 30});
    driver.release({150, 30});
    EXPECT_GT(rig.knob.getValue(), 64.0);
}

TEST(FaceAssignState, ControlsLeaveTheControllerWhenTheyGo)
{
    test::AssignRig chain;
    auto& controller = chain.controller;
    {
        FaderComponent fader;
        fader.setAssignTarget(&controller, ControlAddress::stable("app", "fader0"));
    }
    controller.setAssignMode(true); // would reach a destroyed fader if it had stayed
    SUCCEED();
}
} // namespace
} // namespace ovra
