/*
 * Takes MIDI assignment on a real plugin processor from the mouse click to the moved value. A
 * click arms the fader's target, a host block carries a control change in, and the binding
 * engine's tick lets the controller bind it; later changes then drive the value. The second test
 * points waiting Macros at pad controls and follows when the assignment closes. Bindings can be
 * read straight after the tick, but the fader's badge only after queued messages are delivered.
 */
#include "controls/ControlRegistry.h"
#include "controls/HostSlots.h"
#include "controls/assign/MidiAssignController.h"
#include "midi/BindingEngine.h"
#include "processor/PluginProcessor.h"
#include "ui/kit/FaderComponent.h"

#include "support/MessagePump.h"
#include "support/TestControlTargets.h"
#include "ui/FaceTestSupport.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
// Keeps the status texts in order of arrival, so the last line is the latest; state changes and
// the flag are ignored.
struct StatusLog final : MidiAssignController::Listener
{
    void assignStateChanged() override {}
    void assignStatus(const juce::String& text, bool) override { lines.add(text); }
    juce::StringArray lines;
};

// The processor with its own learn, mapping editor, host slots and assign controller, and a
// fader on a stage standing for the face's first fader.
struct AssignOnProcessor
{
    AssignOnProcessor()
    {
        auto& registry = processor.getControlRegistry();
        // Frees the address first, so that the target registered next is the one there and bound
        // messages write faderValue, where the tests can read them.
        registry.unregisterControl(fader0);
        registry.registerControl(test::testTargetOn(faderValue, "app", "fader0", "Fader 1"));
        // 256 is also the length of the blocks hostControlChange sends; keep the two in step.
        processor.prepareToPlay(26040.0, 256);
        controller.setCloseDelayMs(5);
        controller.addListener(&status);
        fader.setBounds(40, 20, 60, 200);
        stage.addAndMakeVisible(fader);
        fader.setAssignTarget(&controller, fader0);
    }
    // The fader and the status log are destroyed before the processor that owns the controller, so
    // both are disconnected here while everything still exists.
    ~AssignOnProcessor()
    {
        fader.setAssignTarget(nullptr, {});
        controller.removeListener(&status);
        processor.releaseResources();
    }

    // One host block carrying a control change on channel 1, then the binding engine's tick.
    void hostControlChange(int number, int value)
    {
        juce::AudioBuffer<float> audio(2, 256);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, number, value), 0);
        processor.processBlock(audio, midi);
        // The tick is called directly instead of waiting for the timer, so the change has been
        // handled when this method returns and the tests can check at once.
        processor.getBindingEngine().timerCallback();
    }

    const ControlAddress fader0 = ControlAddress::stable("app", "fader0");
    // Declared before the processor, whose registry holds a target writing to it, so it is
    // destroyed later.
    float faderValue = 0.0f;
    PluginProcessor processor;
    // Refers into the processor and so has to be declared after it: members are initialised in
    // order of declaration.
    MidiAssignController& controller = processor.getMidiAssignController();
    StatusLog status;
    test::FaceStage stage;
    ui::FaderComponent fader;
};

TEST(AssignOnProcessor, AClickedFaderLearnsFromTheHostMovesAndClearsAsUndoableSteps)
{
    AssignOnProcessor rig;
    test::UiDriver driver(rig.stage);
    rig.controller.setAssignMode(true);
    driver.click(driver.centreOf(rig.fader));
    ASSERT_TRUE(rig.controller.isArmed(rig.fader0));

    rig.hostControlChange(7, 100);
    ASSERT_FALSE(rig.status.lines.isEmpty());
    EXPECT_EQ(rig.status.lines[rig.status.lines.size() - 1], "Fader 1 <- CC 7 (Host)");
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "CC 7");
    test::deliverQueuedMessages();
    EXPECT_EQ(rig.fader.assignState().badgeText(), "CC 7");

    // The full controller value 127 maps to 1 and 0 maps to 0. The second change also leaves the
    // value at 0, which the last check of this test relies on.
    rig.hostControlChange(7, 127);
    EXPECT_FLOAT_EQ(rig.faderValue, 1.0f) << "the next control change moves the fader's target";
    rig.hostControlChange(7, 0);
    EXPECT_FLOAT_EQ(rig.faderValue, 0.0f);

    driver.click(driver.centreOf(rig.fader));
    // The message that is learnt only binds: its value 64 does not move the target, still at 0
    // when the test ends.
    rig.hostControlChange(8, 64);
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "CC 8") << "learning keeps only the new binding";

    driver.rightClick(driver.centreOf(rig.fader));
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "unbound");
    ASSERT_TRUE(rig.processor.getEditHistory().undo());
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "CC 8") << "the clear is one undo step";
    // Were CC 7 still bound, this would set the value to 1.
    rig.hostControlChange(7, 127);
    EXPECT_FLOAT_EQ(rig.faderValue, 0.0f) << "CC 7 drives nothing any more";
}

TEST(AssignOnProcessor, AWaitingMacroTakesAPadTargetFromAnotherMacroAndCloses)
{
    AssignOnProcessor rig;
    auto& slots = *rig.processor.getHostSlots();
    // The starting mapping the test depends on: Macro 3 holds the pitch of pad.2. Scopes count
    // pads from 0, so the status text below calls it Pad 3.
    ASSERT_EQ(slots.macroId(3), "pitch");
    ASSERT_EQ(slots.macroScope(3), "pad.2");
    ASSERT_TRUE(rig.processor.beginMacroAssign(5));
    EXPECT_TRUE(rig.controller.isAssignMode());

    EXPECT_FALSE(rig.controller.targetClicked(ControlAddress::stable("app", "runStop")))
        << "a machine action is no Macro target: the control acts as usual";
    EXPECT_EQ(rig.controller.pendingMacro(), 5) << "the Macro still waits";

    bool held = false;
    // Stands in for the real mouse button, so the test decides when the assignment is allowed to
    // close.
    rig.controller.setMouseButtonHeldQuery([&held] { return held; });
    EXPECT_TRUE(rig.controller.targetClicked(ControlAddress::stable("pad.2", "pitch")));
    EXPECT_EQ(rig.status.lines[rig.status.lines.size() - 1], "Macro 5 <- Pad 3 Pitch (was Macro 3)");
    EXPECT_EQ(slots.macroScope(5), "pad.2");
    EXPECT_EQ(slots.macroId(5), "pitch");
    EXPECT_TRUE(rig.controller.isMacroAssigned());
    EXPECT_TRUE(rig.controller.targetClicked(rig.fader0)) << "clicks are taken until the assignment closes";
    EXPECT_FALSE(rig.controller.isArmed(rig.fader0));

    // No button held: the first check closes it and the mode before the Macro returns.
    EXPECT_TRUE(test::pumpMessagesUntil([&] { return !rig.controller.isMacroAssigned(); }, 30.0));
    EXPECT_FALSE(rig.controller.isAssignMode());

    // A held button keeps it open until the hold limit, then the next check closes it.
    held = true;
    rig.controller.setMacroHoldLimitMs(400.0);
    ASSERT_TRUE(rig.processor.beginMacroAssign(6));
    // Read before the click, so the time measured from here cannot be shorter than the hold the
    // controller measured.
    const auto mappedAt = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(rig.controller.targetClicked(ControlAddress::stable("pad.3", "pitch")));
    EXPECT_TRUE(test::pumpMessagesUntil([&] { return !rig.controller.isMacroAssigned(); }, 30.0));
    // The controller reads the same clock: a close before the limit is a fault, however busy
    // the machine.
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - mappedAt, 400.0) << "held: open until the limit";
}
} // namespace
} // namespace ovra
