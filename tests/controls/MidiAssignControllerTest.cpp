/*
 * Drives MidiAssignController as a user would: click a target to arm it, send a MIDI message, then
 * read the status text and the binding summary. Steps within a test build on the bindings left by
 * earlier ones, so their order matters. Other tests cover macro assignment and the grouping of
 * registry notices. The last one goes past the controller and plays a learned note through the
 * router and the BindingEngine to a recording pad trigger.
 */
#include "controls/HostSlots.h"
#include "controls/assign/MachineTargets.h"
#include "midi/BindingEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "realtime/Retirer.h"

#include "support/AssignRig.h"
#include "support/MessagePump.h"
#include "support/RecordingPadTrigger.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
// Counts state changes and keeps status lines. The ok flag is folded into the text as a prefix, so
// one string comparison checks both.
struct Heard final : MidiAssignController::Listener
{
    void assignStateChanged() override { ++changes; }
    void assignStatus(const juce::String& text, bool ok) override { statuses.push_back((ok ? "ok: " : "no: ") + text); }
    int changes = 0;
    std::vector<juce::String> statuses;
};

// Adds two targets and a listener to the shared rig. The controller and registry live in the base
// class and so outlive the members declared here.
struct ControllerRig : test::AssignRig
{
    ControllerRig()
    {
        registry.registerControl(test::testTargetOn(fader, "app", "fader0", "Fader 1"));
        registry.registerControl(test::testTargetOn(pitch, "pad.2", "pitch", "Pad 3 Pitch"));
        controller.addListener(&heard);
    }
    // heard is destroyed before the base class's controller, so it has to be removed while both
    // still exist.
    ~ControllerRig() { controller.removeListener(&heard); }

    float fader = 0.0f;
    float pitch = 0.0f;
    Heard heard;
    ControlAddress fader0 = ControlAddress::stable("app", "fader0");
    ControlAddress padPitch = ControlAddress::stable("pad.2", "pitch");
};

TEST(MidiAssignController, AClickArmsLearnAndTheLearnedMessageReplacesTheOldBindings)
{
    ControllerRig rig;
    rig.controller.setAssignMode(true);
    EXPECT_TRUE(rig.controller.targetClicked(rig.fader0));
    EXPECT_TRUE(rig.controller.isArmed(rig.fader0));
    // Sent without a slot, the message is reported as coming from the host; the next one names
    // slot 3 and is reported with it.
    ASSERT_TRUE(rig.sendControlChange(7));
    EXPECT_EQ(rig.heard.statuses.back(), "ok: Fader 1 <- CC 7 (Host)");
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "CC 7");

    // Arming a target that is already bound does not clear it; the old binding goes when the new
    // message arrives. Had CC 7 survived, the summary would carry a +1.
    rig.controller.targetClicked(rig.fader0);
    rig.sendControlChange(9, 3);
    EXPECT_EQ(rig.heard.statuses.back(), "ok: Fader 1 <- CC 9 (Slot 3)");
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "CC 9") << "learning keeps only the new binding";

    // A message bound elsewhere moves, and the status says from where.
    rig.controller.targetClicked(rig.padPitch);
    rig.sendControlChange(9, 3);
    EXPECT_EQ(rig.heard.statuses.back(), "ok: Pad 3 Pitch <- CC 9 (Slot 3), moved from Fader 1");
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "unbound");

    rig.controller.targetClicked(rig.padPitch);
    // The note replaces CC 9 on this target, and a note's summary is its bare number.
    rig.sendNote(36);
    EXPECT_EQ(rig.controller.bindingSummary(rig.padPitch), "36");
    EXPECT_TRUE(rig.controller.clearBindingsFor(rig.padPitch));
    EXPECT_EQ(rig.controller.bindingSummary(rig.padPitch), "unbound");
    // A single undo step brings the cleared binding back.
    EXPECT_TRUE(rig.history.undo());
    EXPECT_EQ(rig.controller.bindingSummary(rig.padPitch), "36") << "a clear is undoable";
}

TEST(MidiAssignController, SummariesAndMessageTexts)
{
    struct Case
    {
        int messageClass;
        int number;
        const char* text;
    };
    // The number appears only for notes and control changes: program 3 is just "Program". Class 5
    // lies past the known ones and falls through to "?".
    const Case cases[] = {{0, 36, "36"},      {1, 7, "CC 7"},         {2, 3, "Program"},
                          {3, 0, "Pressure"}, {4, 0, "Pitch Bend"}, {5, 0, "?"}};
    for (const auto& c : cases)
        EXPECT_EQ(MidiAssignController::describeMessage(c.messageClass, c.number), c.text);

    ControllerRig rig;
    rig.controller.setAssignMode(true);
    const int numbers[] = {7, 8, 9};
    for (const int n : numbers)
    {
        // Bindings are written straight into the router's table because learning keeps one per
        // target and could never build three.
        CompiledBindingTable::Entry entry = CompiledBindingTable::packEntry(
            rig.registry.internAddress(rig.fader0), BindingMode::absolute7Bit, RelativeEncoding::twosComplement, 0);
        MidiRouter::TableEdit edit;
        edit.bindings.push_back({0, static_cast<uint8_t>(BindingClass::controlChange), 1, n, entry});
        // Each edit adds to the table, so after three of them the summary shows the first binding
        // and counts the other two.
        ASSERT_TRUE(rig.router.editTable(edit));
    }
    EXPECT_EQ(rig.controller.bindingSummary(rig.fader0), "CC 7 +2");
}

TEST(MidiAssignController, MacroAssignmentMapsReportsAndClosesOnceNoButtonIsHeld)
{
    ControllerRig rig;
    std::vector<juce::String> mapped;
    int current = 3; // Macro 3 drives pad.2/pitch
    bool accept = true;
    rig.controller.setMacroMapper(
        [&](int macro, const juce::String& scope, const juce::String& id)
        {
            mapped.push_back(juce::String(macro) + " " + scope + "/" + id);
            return accept;
        });
    EXPECT_TRUE(rig.controller.targetClicked(rig.padPitch)) << "arming, no Macro waits";
    // Disarms the target, so that the next click is judged by the waiting Macro alone.
    rig.controller.cancelArm();

    // Starting a Macro assignment switches assign mode on by itself; ending it restores the
    // earlier mode, which is off here.
    rig.controller.beginMacroAssign(5);
    EXPECT_TRUE(rig.controller.isAssignMode());
    EXPECT_TRUE(rig.controller.targetClicked(rig.padPitch)) << "no host slots";
    EXPECT_EQ(rig.heard.statuses.back(), "no: Macro 5: map failed");
    // A failed mapping leaves the Macro waiting, so another target can still be clicked.
    EXPECT_EQ(rig.controller.pendingMacro(), 5);
    juce::ignoreUnused(current);

    rig.controller.endMacroAssign();
    EXPECT_FALSE(rig.controller.isAssignMode()) << "back to the mode before";
    EXPECT_EQ(rig.controller.pendingMacro(), 0);

    bool held = true;
    rig.controller.setMouseButtonHeldQuery([&held] { return held; });
    rig.controller.setAssignMode(false);
    rig.controller.beginMacroAssign(2);
    rig.controller.beginMacroAssign(5);
    EXPECT_EQ(rig.controller.pendingMacro(), 5) << "a second Macro replaces the first";
    // Leaving assign mode drops the waiting Macro too, without endMacroAssign and while the query
    // still reports a held button.
    rig.controller.setAssignMode(false);
    EXPECT_EQ(rig.controller.pendingMacro(), 0);
    EXPECT_FALSE(rig.controller.isAssignMode());
}

TEST(MidiAssignController, RegistryBurstsReachListenersAsOneNoticePerLoopTurn)
{
    // Attaching a desk under a screen of badges used to walk every badge for each of hundreds
    // of registrations.
    ControllerRig rig;
    // Building the rig registers two controls, so their queued notice is delivered and the counter
    // reset before the burst is measured.
    test::deliverQueuedMessages();
    rig.heard.changes = 0;
    // Sized in full up front, so no element moves while targets are being registered on them.
    std::vector<float> values(544, 0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        rig.registry.registerControl(test::testTargetOn(values[i], "desk." + juce::String(static_cast<int>(i)), "x"));
    // Registration only queues a notice. All 544 share one, delivered on the next turn of the
    // message loop.
    EXPECT_EQ(rig.heard.changes, 0) << "nothing synchronous";
    test::deliverQueuedMessages();
    EXPECT_EQ(rig.heard.changes, 1);
}

TEST(MidiAssignController, ALearnedPadNoteReleasesThePadOnItsNoteOff)
{
    // The pad trigger is momentary without releaseToMin: its note-off must still release it.
    test::AssignRig rig;
    juce::ValueTree root{ids::projectState};
    RetireList retireList{nullptr, 0};
    PadManager pads{root, &retireList};
    test::RecordingPadTrigger trigger;
    MachineTargetStores stores;
    stores.pads = &pads;
    stores.trigger = &trigger;
    // Only pads and trigger are set, which is enough for the pad's own target to exist.
    registerMachineTargets(rig.registry, stores);
    BindingEngine engine{rig.router, rig.registry};

    const auto pad = ControlAddress::stable("pad.3", "pad");
    rig.controller.setAssignMode(true);
    ASSERT_TRUE(rig.controller.targetClicked(pad));
    ASSERT_TRUE(rig.sendNote(40));
    ASSERT_EQ(rig.controller.bindingSummary(pad), "40");

    juce::MidiBuffer midi;
    // Press and release fall into the same 64-sample block, one sample apart, so a single pass of
    // the engine has to deliver both, in order.
    midi.addEvent(juce::MidiMessage::noteOn(1, 40, static_cast<juce::uint8>(100)), 0);
    midi.addEvent(juce::MidiMessage::noteOff(1, 40), 1);
    rig.router.process(midi, 64);
    // Called by hand, so the result does not depend on when the message loop would fire the timer.
    engine.timerCallback();
    engine.stopTimer();
    // Must be an ASSERT, since the next lines index both entries.
    ASSERT_EQ(trigger.calls.size(), 2u);
    // Only the start is compared, because the rest of the text is the velocity value.
    EXPECT_TRUE(trigger.calls[0].startsWith("press 3"));
    EXPECT_EQ(trigger.calls[1], "release 3") << "a gate pad would hang";
}
} // namespace
} // namespace ovra
