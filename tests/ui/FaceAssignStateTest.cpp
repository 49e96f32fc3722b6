#include "controls/MidiAssignController.h"
#include "ui/face/ButtonComponent.h"
#include "ui/face/FaderComponent.h"
#include "ui/face/KnobComponent.h"
#include "ui/face/MidiAssignHighlight.h"

#include "support/ComponentSnapshot.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
using test::UiDriver;

struct AssignRig
{
    AssignRig()
    {
        ControlDescriptor runStop;
        runStop.address = ControlAddress::stable("app", "runStop");
        runStop.label = "Run/Stop";
        runStop.getValue = [] { return 0.0f; };
        runStop.setValue = [](float) {};
        registry.registerControl(std::move(runStop));
        button.setBounds(20, 20, 60, 60);
        knob.setBounds(120, 20, 60, 60);
        stage.addAndMakeVisible(button);
        stage.addAndMakeVisible(knob);
        button.onPress = [this] { ++presses; };
    }

    ControlRegistry registry;
    MidiAssignController controller{registry};
    test::FaceStage stage;
    ButtonComponent button{ButtonType::Standard};
    KnobComponent knob;
    int presses = 0;
};

TEST(MidiAssignHighlight, StatesFollowLearningRegistrationAndBindings)
{
    ControlRegistry registry;
    MidiAssignController controller(registry);
    const auto registered = ControlAddress::stable("app", "runStop");
    const auto unregistered = ControlAddress::stable("app", "nothing");
    ControlDescriptor shownOnly;
    shownOnly.address = registered;
    shownOnly.label = "Run/Stop";
    registry.registerControl(std::move(shownOnly));
    EXPECT_EQ(MidiAssignHighlight::stateOf(nullptr, registered), 0);
    EXPECT_EQ(MidiAssignHighlight::stateOf(&controller, registered), 0);
    controller.setAssignMode(true);
    ASSERT_TRUE(controller.assignMacroTarget(unregistered));
    EXPECT_EQ(MidiAssignHighlight::stateOf(&controller, unregistered), 2)
        << "learning wins over registration";
    controller.cancelArm();
    ASSERT_TRUE(controller.assignMacroTarget(registered));
    EXPECT_TRUE(controller.learnMessage("CC 20 ch 1"));
    EXPECT_EQ(MidiAssignHighlight::stateOf(&controller, registered), 1);
    EXPECT_EQ(controller.bindingSummary(registered), "CC 20 ch 1");
}

TEST(FaceAssignState, AnUnregisteredControlSaysSoAndItsClickStaysAnOrdinaryClick)
{
    AssignRig rig;
    rig.button.setAssignTarget(&rig.controller, ControlAddress::positional(ControlFamily::button, 0));
    EXPECT_EQ(rig.button.assignState().badgeText(), "no target yet");
    EXPECT_EQ(rig.button.assignState().highlightState(), 0);
    rig.controller.setAssignMode(true);
    UiDriver driver(rig.stage);
    driver.click({50, 50});
    EXPECT_EQ(rig.presses, 1);
}

TEST(FaceAssignState, AClickArmsASecondaryClickClearsToUnbound)
{
    AssignRig rig;
    rig.button.setAssignTarget(&rig.controller, ControlAddress::stable("app", "runStop"));
    rig.button.setAssignTarget(&rig.controller, ControlAddress::stable("app", "runStop"));
    EXPECT_EQ(rig.button.assignState().badgeText(), "unbound");
    rig.controller.setAssignMode(true);
    UiDriver driver(rig.stage);
    driver.click({50, 50});
    EXPECT_EQ(rig.presses, 0) << "the press went to assign mode";
    EXPECT_TRUE(rig.controller.isArmed(ControlAddress::stable("app", "runStop")));
    EXPECT_EQ(rig.button.assignState().highlightState(), 2);
    rig.controller.learnMessage("Note 36 ch 10");
    EXPECT_EQ(rig.button.assignState().badgeText(), "Note 36 ch 10");
    EXPECT_EQ(rig.button.assignState().highlightState(), 1);
    test::ComponentSnapshot::renderAndWrite(rig.stage, "assign-bound-button");

    driver.rightClick({50, 50});
    EXPECT_EQ(rig.button.assignState().badgeText(), "unbound");
    EXPECT_EQ(rig.button.assignState().highlightState(), 0);
    EXPECT_EQ(rig.presses, 0);
}

TEST(FaceAssignState, ASecondaryClickWhileAMacroWaitsClearsNothingButIsTaken)
{
    AssignRig rig;
    const auto target = ControlAddress::stable("app", "runStop");
    rig.button.setAssignTarget(&rig.controller, target);
    rig.controller.setAssignMode(true);
    rig.controller.assignMacroTarget(target);
    rig.controller.learnMessage("CC 1 ch 1");
    rig.controller.beginMacroAssign(3, [](int, const ControlAddress&) { return true; });
    UiDriver driver(rig.stage);
    driver.rightClick({50, 50});
    EXPECT_EQ(rig.controller.bindingSummary(target), "CC 1 ch 1");
    EXPECT_EQ(rig.presses, 0);
}

TEST(FaceAssignState, AKnobPressTakenByAssignModeDoesNotTurnIt)
{
    AssignRig rig;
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
    ControlRegistry registry;
    MidiAssignController controller(registry);
    {
        FaderComponent fader;
        fader.setAssignTarget(&controller, ControlAddress::stable("app", "fader0"));
    }
    controller.setAssignMode(true); // would reach a destroyed fader if it had stayed
    SUCCEED();
}
} // namespace
} // namespace ovra
