/*
 * Drives the machine's controls the way MIDI or automation would, by resolving a target in the
 * control registry and calling its setter, and checks the effect on the face, the processor and
 * the engine. The tests also cover which targets live only as long as the faceplate and how values
 * are rounded, clamped or dropped. The last tests turn to the programming keys, pressed by
 * pointer, by target or by a direct call. A momentary target is pressed with 1 and stays down
 * until it is sent 0.
 */
#include "model/PadParameters.h"
#include "ui/mainview/FaceplateComponent.h"

#include "controls/ControlRegistry.h"
#include "model/EditHistory.h"
#include "model/PadManager.h"
#include "support/ComponentSnapshot.h"
#include "support/MessagePump.h"
#include "ui/UiWaits.h"
#include "ui/face/FaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ovra::ControlAddress;
using ovra::ControlKind;
using ovra::test::ComponentSnapshot;
using ovra::test::UiDriver;

// Looks the id up afresh on every call, and gives null when no such target is registered. Since
// targets come and go with the face, a result should not be kept across the building or closing of
// a faceplate.
const ovra::ControlDescriptor* machineTarget(ovra::PluginProcessor& processor, const juce::String& id)
{
    return processor.getControlRegistry().resolve(ControlAddress::stable("app", id));
}

// Sends a value as a controller would. An unknown id fails the assertion, which leaves only this
// helper: the calling test is marked as failed but runs on.
void driveMachineTarget(ovra::PluginProcessor& processor, const juce::String& id, float value)
{
    const auto* descriptor = machineTarget(processor, id);
    ASSERT_NE(descriptor, nullptr) << id;
    // The setter is copied first, so the call runs on the copy and does not depend on the
    // descriptor staying registered while the setter works.
    auto setter = descriptor->setter;
    setter(value);
}

// Adds a whole faceplate to the rig. The plate is a member of the derived struct, so the processor
// and services of the base exist before it registers its targets and are still there when it is
// destroyed.
struct BindingsRig : ovra::test::FaceRig
{
    BindingsRig() { plate.setBounds(0, 0, 1000, 760); }
    ovra::ui::mainview::FaceplateComponent plate{faceServices()};
    ovra::ui::mainview::FaceTopComponent& top() { return plate.top(); }
};
} // namespace

// The machine's controls are targets of the "app" scope. Those that act on the face itself (its
// menus, keys and pages) come and go with the face; those that drive sound (the bank and mode
// buttons, the knobs, the faders) are the processor's and stay when the face goes.
TEST(MachineActionBindings, TheMachinesControlsAreTargetsOfTheAppScopeAndThoseThatDriveSoundOutliveTheFace)
{
    ovra::test::FaceRig rig;
    struct Expected
    {
        const char* id;
        ControlKind kind;
        // True for a target the processor registers itself, which must resolve with or without a
        // face.
        bool drivesSound;
    };
    const Expected table[] = {{"bank", ControlKind::trigger, true},
                              {"menuSetup", ControlKind::trigger, false},
                              {"menuSample", ControlKind::trigger, false},
                              {"navTempo", ControlKind::momentary, false},
                              {"navEnter", ControlKind::momentary, false},
                              {"numpad0", ControlKind::momentary, false},
                              {"numpad9", ControlKind::momentary, false},
                              {"mode", ControlKind::trigger, true},
                              {"songSegment", ControlKind::toggle, false},
                              {"prog1", ControlKind::momentary, false},
                              {"prog8", ControlKind::momentary, false},
                              {"mixVolume", ControlKind::continuous, true},
                              {"metronomeVolume", ControlKind::continuous, true},
                              {"sampleGain", ControlKind::continuous, true},
                              {"fader0", ControlKind::continuous, true},
                              {"fader7", ControlKind::continuous, true},
                              {"tapTempo", ControlKind::momentary, false}};
    // Checks the table in either state. Without a face only the rows that drive sound are looked
    // at. The assertion leaves just this lambda, so the test continues with its later checks.
    const auto checkKinds = [&](bool faceShown)
    {
        for (const auto& row : table)
        {
            if (!faceShown && !row.drivesSound)
                continue;
            const auto* descriptor = machineTarget(rig.processor(), row.id);
            ASSERT_NE(descriptor, nullptr) << row.id << (faceShown ? "" : " with the face gone");
            EXPECT_EQ(descriptor->kind, row.kind) << row.id;
        }
        // Ids count from 0 and labels from 1, so "fader3" is shown as "Fader 4".
        EXPECT_EQ(machineTarget(rig.processor(), "fader3")->label, "Fader 4");
        EXPECT_FLOAT_EQ(machineTarget(rig.processor(), "fader0")->max, 127.0f);
        EXPECT_FLOAT_EQ(machineTarget(rig.processor(), "mixVolume")->defaultValue, 64.0f);
    };
    // No faceplate has been built yet, which shows that these targets come from the processor and
    // are not left behind by a face.
    checkKinds(false);
    {
        ovra::ui::mainview::FaceplateComponent plate(rig.faceServices());
        // The sum comes to 28 targets registered by the face. The processor's own are not in this
        // count, so a control that moves from one to the other changes it.
        EXPECT_EQ(plate.top().machineActions().addresses().size(), 29u - 2u + 1u) << "the face's own";
        checkKinds(true);
        EXPECT_EQ(machineTarget(rig.processor(), "tapTempo")->label, "Tap Tempo");
    }
    checkKinds(false);
    // The plate went out of scope above, and its targets must have gone with it: a setter left in
    // the registry would act on a destroyed face.
    for (const auto& row : table)
    {
        if (!row.drivesSound)
        {
            EXPECT_EQ(machineTarget(rig.processor(), row.id), nullptr) << row.id << " stays registered after the face";
        }
    }
}

TEST(MachineActionBindings, AFaderTargetRoundsTiesToEvenClampsAndDropsValuesThatAreNotNumbers)
{
    BindingsRig rig;
    auto& mode = rig.top().performanceMode();
    auto& pads = rig.processor().getPadManager();
    // Reads the pitch from the pad's own parameters, not from the fader, to tell a stored fader
    // position from a real edit.
    const auto pitchOf = [&pads](int pad) { return pads.padParameters(pad).mirror().getFloat(ovra::PadMirrorField::pitch); };
    struct Case
    {
        float in;
        int stored;
    };
    // 127.6 ends at the upper limit 127 and -3 at 0. The two ties go to the even neighbour: 62.5
    // falls to 62 while 63.5 rises to 64. Rounding halves up would give 63 for the third case.
    for (const auto& c : {Case{127.6f, 127}, Case{-3.0f, 0}, Case{62.5f, 62}, Case{63.5f, 64}})
    {
        driveMachineTarget(rig.processor(), "fader0", c.in);
        EXPECT_EQ(mode.faderPosition(0), c.stored) << c.in;
        EXPECT_EQ(static_cast<int>(rig.top().performance().fader(0).getValue()), c.stored)
            << "the fader on screen follows";
    }
    EXPECT_EQ(pitchOf(0), 0.0f) << "in mode 0 the value is stored without moving a mode's model";
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        driveMachineTarget(rig.processor(), "fader0", bad);
        // 64 is what the last case above, 63.5, left behind. Infinity is dropped as well and not
        // clamped to 127.
        EXPECT_EQ(mode.faderPosition(0), 64) << "a value that is not a number is dropped";
    }
    // In mode 1 the faders are bound to pitch, so fader 2 now reaches pad 2 of the active bank:
    // position 10 becomes a pitch of -14.
    mode.setFaderMode(1);
    driveMachineTarget(rig.processor(), "fader2", 10.0f);
    EXPECT_EQ(pitchOf(2), -14.0f) << "a bound fader edits the active bank's pad live";
    mode.setFaderInputLocked(true);
    driveMachineTarget(rig.processor(), "fader2", 90.0f);
    EXPECT_EQ(mode.faderPosition(2), 10) << "locked faders drop the value";
    EXPECT_EQ(pitchOf(2), -14.0f);
    // The getter reports the stored position 10, not the 90 that was refused, so a controller
    // reading it back sees the true state.
    EXPECT_FLOAT_EQ(machineTarget(rig.processor(), "fader2")->getter(), 10.0f);

    // The dropped value leaves the knob at 64. The 128 that follows is clamped to 127, and the
    // sampler receives the knob's value divided by 64, here about 1.98.
    driveMachineTarget(rig.processor(), "sampleGain", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(rig.top().menus().sampleGainKnob().getValue(), 64.0);
    driveMachineTarget(rig.processor(), "sampleGain", 128.0f);
    EXPECT_FLOAT_EQ(rig.engine().getLiveSampler().getSampleGain(), 127.0f / 64.0f);
}

// The song target is a state to reach while the key behind it toggles. The setter therefore has to
// compare before it presses, or sending the same value twice would switch song mode back off.
TEST(MachineActionBindings, SongSegmentPressesOnlyForAChangeAndNumpadKeysFollowTheValue)
{
    BindingsRig rig;
    auto& screen = rig.top().screenMode();
    driveMachineTarget(rig.processor(), "songSegment", 0.0f);
    EXPECT_EQ(screen.mode, 0) << "the state already matches: nothing is pressed";
    driveMachineTarget(rig.processor(), "songSegment", 1.0f);
    EXPECT_EQ(screen.mode, 1);
    EXPECT_TRUE(rig.processor().isSongModeOn()) << "song mode reaches the processor";
    EXPECT_TRUE(rig.top().programming().songSegmentButton().isFlashing());
    EXPECT_FLOAT_EQ(machineTarget(rig.processor(), "songSegment")->getter(), 1.0f);
    // The second 1 in a row: a press here would take the mode from 1 back to 0.
    driveMachineTarget(rig.processor(), "songSegment", 1.0f);
    EXPECT_EQ(screen.mode, 1);

    auto& five = rig.top().masterControl().numpadButton(5);
    driveMachineTarget(rig.processor(), "numpad5", 1.0f);
    EXPECT_TRUE(five.isLit());
    driveMachineTarget(rig.processor(), "numpad5", 0.0f);
    EXPECT_FALSE(five.isLit());

    const int bank = rig.processor().getPadManager().getActiveBank();
    // The bank target steps forward by one and wraps after the fourth bank, so bank 3 is followed
    // by bank 0.
    driveMachineTarget(rig.processor(), "bank", 1.0f);
    EXPECT_EQ(rig.processor().getPadManager().getActiveBank(), (bank + 1) % 4);
}

// The key sits on the lower face while the target is among the top face's actions, so this checks
// the link between the two. Pressing arms note repeat, and letting go calls the release callback
// exactly once.
TEST(MachineActionBindings, TapTempoPressesTheLowerFacesKeyOnceTheFaceplateLentIt)
{
    BindingsRig rig;
    int repeats = 0;
    rig.plate.bottom().onRepeatReleased = [&repeats] { ++repeats; };
    driveMachineTarget(rig.processor(), "tapTempo", 1.0f);
    EXPECT_TRUE(rig.plate.bottom().tapRepeatKey().isLit());
    EXPECT_TRUE(rig.plate.padRepeat().armed) << "Tap/Repeat held starts note repeat";
    driveMachineTarget(rig.processor(), "tapTempo", 0.0f);
    EXPECT_FALSE(rig.plate.bottom().tapRepeatKey().isLit());
    EXPECT_EQ(repeats, 1);
}

TEST(ProgrammingKeys, EraseShortPressOpensThePromptAndAHoldWhileRecordingStartsLiveErase)
{
    BindingsRig rig;
    UiDriver driver(rig.plate);
    ASSERT_TRUE(ovra::test::waitForWindowArrival(rig.plate)); // it opens under the pointer
    auto& top = rig.top();
    auto& panel = top.masterControl();
    // Keys are indexed from 0 and their targets are named from 1: button 5 is the key that "prog6"
    // presses further down.
    auto& erase = top.programming().button(5);
    const auto at = driver.centreOf(erase);

    driver.click(at);
    EXPECT_TRUE(panel.isPageOpen(ovra::ui::MasterControlComponent::Page::erase))
        << "a short press opens the erase prompt";
    EXPECT_EQ(panel.lcd().rowText(0).trim(), "Erase");
    driver.click(at);
    EXPECT_FALSE(panel.isPageOpen(ovra::ui::MasterControlComponent::Page::erase))
        << "and a second one closes it";

    // The holds go through the Erase key's MIDI target ("prog6"), which presses the same key:
    // a real pointer held for 800 ms on a display shared with other tests' windows can be
    // released by their pointer events.
    rig.processor().getRecorder().start();
    // The key goes down and stays down, because the release is sent only after live erase has
    // begun. Sending 0 earlier would make it a short press and open the erase prompt instead.
    driveMachineTarget(rig.processor(), "prog6", 1.0f);
    EXPECT_TRUE(ovra::test::waitUntil([&] { return top.liveErase().isActive(); }, ovra::test::uiWaitLimitMs))
        << "held 800 ms while recording";
    EXPECT_TRUE(panel.isPageOpen(ovra::ui::MasterControlComponent::Page::liveEraseHint));
    EXPECT_EQ(panel.lcd().rowText(0).trim(), "[Live Erase]");
    driveMachineTarget(rig.processor(), "prog6", 0.0f);
    EXPECT_TRUE(top.liveErase().isActive()) << "the release after the long press does nothing more";
    ComponentSnapshot::renderAndWrite(rig.plate, "faceplate-live-erase");

    // The same click that opened the prompt at the start has another meaning while live erase is
    // active: it ends live erase and closes its hint page.
    driver.click(at);
    EXPECT_FALSE(top.liveErase().isActive()) << "a short press ends live erase";
    EXPECT_FALSE(panel.isPageOpen(ovra::ui::MasterControlComponent::Page::liveEraseHint));

    // Enters live erase a second time, so that this time the recorder ends it and not the key.
    driveMachineTarget(rig.processor(), "prog6", 1.0f);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return top.liveErase().isActive(); }, ovra::test::uiWaitLimitMs));
    driveMachineTarget(rig.processor(), "prog6", 0.0f);
    rig.processor().getRecorder().stop();
    // The face notices at its next check of the recorder (a timer): polled, not a fixed wait.
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return !top.liveErase().isActive(); }, 30.0))
        << "stopping the recorder ends live erase";
}

TEST(ProgrammingKeys, UndoKeyUndoesElseRedoesAndPageKeysToggleTheirModes)
{
    BindingsRig rig;
    auto& top = rig.top();
    auto& history = rig.processor().getEditHistory();
    // With an empty history the key has nothing to undo or redo, and pressing it must not create a
    // step.
    top.programmingKeyPressed(7);
    EXPECT_FALSE(history.getUndoManager().canUndo());

    // Pad 0 has no hit here, so this erase must leave no undo step. Together with the erase of pad
    // 2 there is then exactly one, which is why a single undo below empties the list.
    rig.processor().getRecorder().eraseHeld(0);
    rig.addHit(rig.processor().getSequencerState().getActiveSegment(), 2, 0);
    rig.processor().getRecorder().eraseHeld(2);
    ASSERT_TRUE(history.getUndoManager().canUndo());
    top.programmingKeyPressed(7);
    EXPECT_FALSE(history.getUndoManager().canUndo());
    EXPECT_EQ(rig.hitsOf(rig.processor().getSequencerState().getActiveSegment(), 2), 1);
    // The undo list is empty now, so the same key falls through to redo and the hit on pad 2 is
    // erased again.
    top.programmingKeyPressed(7);
    EXPECT_EQ(rig.hitsOf(rig.processor().getSequencerState().getActiveSegment(), 2), 0)
        << "with only a redo step the key redoes";

    struct Case
    {
        int key;
        int mode;
    };
    // Pairs a page key with the mode it opens, for example key 0 with mode 15. The second press
    // returns to mode 0, so each pair starts from the same state. Key 5 is the Erase key and key 7
    // the undo key, and neither belongs in this list.
    for (const auto& c : {Case{0, 15}, Case{1, 14}, Case{3, 13}, Case{4, 12}, Case{6, 11}})
    {
        top.programmingKeyPressed(c.key);
        EXPECT_EQ(top.performanceMode().getMode(), c.mode) << c.key;
        top.programmingKeyPressed(c.key);
        EXPECT_EQ(top.performanceMode().getMode(), 0) << c.key;
    }
}
