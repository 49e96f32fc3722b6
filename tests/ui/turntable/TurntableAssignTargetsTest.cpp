/*
 * Checks the deck's MIDI targets from the registry down to the model: what gets registered while
 * the view is open, what the setters do, and how jog and touch messages act as a hand on the
 * platter. Most tests skip MIDI itself and call a target's setter, while the last one goes through
 * real clicks and a note in assign mode. Time stands still unless a test moves the clock, and the
 * deck notices the new time at its next tick, so the two steps go in that order.
 */
#include "TurntableDeckRig.h"

#include "support/AssignRig.h"
#include "ui/turntable/TurntableActions.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ControlKind;
using ovra::test::TurntableDeckRig;
using ovra::test::UiDriver;
namespace actions = ovra::ui::turntable::turntableActions;

// The deck with the real assign chain: registry, learn, mapping editor and assign controller.
struct AssignedDeck : TurntableDeckRig
{
    AssignedDeck()
    {
        // The clock, controller and registry are in place before the view opens, because opening
        // is what registers the targets.
        useManualClock();
        deck.setMidiAssignController(&assign.controller);
        deck.setControlRegistry(&assign.registry);
        deck.showView();
    }
    ~AssignedDeck()
    {
        // The assign chain goes before the deck: the deck lets go of it first.
        deck.close();
        deck.setMidiAssignController(nullptr);
        deck.setControlRegistry(nullptr);
    }

    // Gives null when the id is not registered, which is the case while the deck is closed.
    const ovra::ControlDescriptor* descriptor(const char* id)
    {
        return assign.registry.resolve(ovra::ControlAddress::stable("app", id));
    }
    // Calls the target's setter as it stands, with no scaling before it, so the value is in the
    // target's own range. The id must be registered, since the result of the lookup is used
    // unchecked.
    void set(const char* id, float value)
    {
        const auto setter = descriptor(id)->setter;
        setter(value);
    }

    // A member of the derived struct, so it is built after the inherited deck and destroyed before
    // it.
    ovra::test::AssignRig assign;
};

TEST(TurntableAssignTargets, TwentySevenTargetsAreRegisteredWhileTheViewIsOpen)
{
    AssignedDeck rig;
    const auto descriptors = rig.deck.buildAssignDescriptors();
    ASSERT_EQ(descriptors.size(), 27u);
    // The position in the descriptor list is the key into the action table, so a reordering of one
    // without the other fails here.
    for (int key = 0; key < 27; ++key)
    {
        const auto& entry = actions::table()[static_cast<size_t>(key)];
        EXPECT_EQ(descriptors[static_cast<size_t>(key)].address,
                  ovra::ControlAddress::stable("app", entry.id));
        EXPECT_EQ(descriptors[static_cast<size_t>(key)].label, entry.label);
        EXPECT_NE(rig.descriptor(entry.id), nullptr) << entry.id;
        EXPECT_EQ(descriptors[static_cast<size_t>(key)].skew, 1.0f);
        EXPECT_EQ(descriptors[static_cast<size_t>(key)].steps, 0);
    }
    // One or two samples of each sort. The platter is the single relative target among them: its
    // values are steps and not positions.
    const struct
    {
        const char* id;
        ControlKind kind;
        float min;
        float max;
        float defaultValue;
        const char* unit;
    } cases[] = {{"ttStartStop", ControlKind::trigger, 0, 1, 0, ""},
                 {"ttCue8", ControlKind::trigger, 0, 1, 0, ""},
                 {"ttXfader", ControlKind::continuous, 0, 1, 0.5f, ""},
                 {"ttCfCurve", ControlKind::continuous, 0, 1, 0, ""},
                 {"ttUpDeck", ControlKind::continuous, 0, 1, 1, ""},
                 {"ttUpSp", ControlKind::continuous, 0, 1, 1, ""},
                 {"ttEqLowSp", ControlKind::continuous, 0, 1, 0.5f, ""},
                 {"ttPitch", ControlKind::continuous, -32, 32, 0, "%"},
                 {"ttPlatter", ControlKind::continuous, -1, 1, 0, ""},
                 {"ttPlatterTouch", ControlKind::momentary, 0, 1, 0, ""}};
    for (const auto& c : cases)
    {
        const auto* d = rig.descriptor(c.id);
        ASSERT_NE(d, nullptr) << c.id;
        EXPECT_EQ(d->kind, c.kind) << c.id;
        EXPECT_EQ(d->min, c.min) << c.id;
        EXPECT_EQ(d->max, c.max) << c.id;
        EXPECT_EQ(d->defaultValue, c.defaultValue) << c.id;
        EXPECT_EQ(d->unit, c.unit) << c.id;
        EXPECT_EQ(d->isRelative, juce::String(c.id) == "ttPlatter") << c.id;
    }

    rig.deck.close();
    EXPECT_EQ(rig.descriptor("ttXfader"), nullptr) << "closed: none registered";
    EXPECT_EQ(rig.descriptor("ttCue1"), nullptr);
    rig.deck.showView();
    EXPECT_NE(rig.descriptor("ttXfader"), nullptr) << "opened again: registered again";
}

TEST(TurntableAssignTargets, TriggersRunOncePerPressAndTheSettersReachTheModel)
{
    AssignedDeck rig;
    auto& model = *rig.model.model;
    rig.set("ttStartStop", 1.0f);
    EXPECT_TRUE(model.isRunning());
    // The press toggles the motor, so a release that was taken for another press would stop it
    // again.
    rig.set("ttStartStop", 0.0f);
    EXPECT_TRUE(model.isRunning()) << "a release does nothing";
    rig.set("ttSpeed78", 1.0f);
    EXPECT_EQ(model.baseRpm(), 78);
    // The range goes wide first, so that the 40 sent next is held at the wide limit of 32. The
    // setter was given the value directly, so this limit is applied behind it.
    rig.set("ttRange", 1.0f);
    EXPECT_TRUE(model.isPitchWide());
    rig.set("ttPitch", 40.0f);
    EXPECT_FLOAT_EQ(model.pitch(), 32.0f);
    rig.set("ttQuartz", 1.0f);
    EXPECT_FLOAT_EQ(model.pitch(), 0.0f);
    rig.set("ttXfader", 0.8f);
    EXPECT_FLOAT_EQ(model.crossfaderPosition(), 0.8f);
    EXPECT_FLOAT_EQ(rig.descriptor("ttXfader")->getter(), 0.8f);
    rig.set("ttEqMidSp", 0.2f);
    EXPECT_FLOAT_EQ(model.eqGain(1, 1), 0.2f);
    rig.set("ttUpSp", 0.4f);
    EXPECT_FLOAT_EQ(model.upfaderLevel(1), 0.4f);
    // With the record turning at sample 5000, cue target 4 stores the play position in cue index
    // 3; the expected 0.5 puts the sound's length at 10000.
    rig.model.spinning = true;
    rig.model.position = 5000;
    rig.set("ttCue4", 1.0f);
    EXPECT_FLOAT_EQ(*rig.model.pad(0).effectiveCuePosition(3), 0.5f);

    // A deck without a model still builds its descriptors. Getters answer with fixed values, and
    // the setters must return without touching a model.
    ovra::ui::turntable::TurntableComponent bare;
    const auto descriptors = bare.buildAssignDescriptors();
    EXPECT_EQ(descriptors[14].getter(), 0.5f) << "no model: the fallbacks";
    EXPECT_EQ(descriptors[15].getter(), 0.0f);
    EXPECT_EQ(descriptors[16].getter(), 1.0f);
    descriptors[0].setter(1.0f);
    descriptors[25].setter(1.0f);
}

TEST(TurntableAssignTargets, AJogStepTurnsTheRecordAn128thAndLetsGo81MillisecondsLater)
{
    AssignedDeck rig;
    auto& deck = rig.deck;
    // One encoder step of 1 / 63.5 stands for 1/128 of a turn.
    rig.set("ttPlatter", 1.0f / 63.5f);
    EXPECT_TRUE(deck.isJogActive());
    EXPECT_EQ(rig.lastTouch(), "touch on 0.0000");
    rig.clockMs += 16.0;
    deck.tick();
    // The step is spread over the 16 ms since it came: 0.0078125 / 0.016 is 0.488 turns a second.
    // Divided by 0.5556 turns a second, which is 33 1/3 rpm, that makes a speed of about 0.879.
    EXPECT_NEAR(rig.lastTouchSpeed(), (1.0f / 128.0f) / 0.016f / 0.5555556f, 0.002f);
    rig.clockMs += 16.0;
    deck.tick();
    EXPECT_EQ(rig.lastTouch(), "touch on 0.0000") << "no step since: the hand stands";
    // 16 + 16 + 48 makes 80 ms since the step, which is still held. The release comes once more
    // than 80 ms have passed.
    rig.clockMs += 48.0;
    deck.tick();
    EXPECT_TRUE(deck.isJogActive()) << "80 ms after the step";
    rig.clockMs += 1.0;
    deck.tick();
    EXPECT_FALSE(deck.isJogActive()) << "81 ms after it";
    EXPECT_EQ(rig.lastTouch(), "touch off 0.0000");
}

TEST(TurntableAssignTargets, TouchHoldsThePlatterThroughJogsAndLetsGoAtOnce)
{
    AssignedDeck rig;
    auto& deck = rig.deck;
    rig.set("ttPlatterTouch", 1.0f);
    EXPECT_TRUE(deck.isTouchHeld());
    EXPECT_EQ(rig.descriptor("ttPlatterTouch")->getter(), 1.0f);
    EXPECT_EQ(rig.lastTouch(), "touch on 0.0000");
    rig.set("ttPlatter", 2.0f / 63.5f);
    // 400 ms go by in two ticks, far past the point where a jog alone would have let go.
    rig.clockMs += 200.0;
    deck.tick();
    rig.clockMs += 200.0;
    deck.tick();
    EXPECT_TRUE(deck.isJogActive()) << "held: no release after 81 ms";
    rig.set("ttPlatterTouch", 0.0f);
    EXPECT_FALSE(deck.isJogActive());
    EXPECT_EQ(rig.lastTouch(), "touch off 0.0000") << "let go at once";

    // A jog while the mouse holds the platter is ignored; a grab during a jog takes over.
    UiDriver driver(rig.window);
    const auto onPlatter = rig.atDesign(871 + 500, 1223);
    driver.press(onPlatter);
    rig.set("ttPlatter", 1.0f / 63.5f);
    EXPECT_FALSE(deck.isJogActive());
    driver.release(onPlatter);
    // The same step that was ignored during the grab is accepted now, so the refusal came from the
    // held mouse and left nothing behind.
    rig.set("ttPlatter", 1.0f / 63.5f);
    EXPECT_TRUE(deck.isJogActive());
    driver.press(onPlatter);
    EXPECT_FALSE(deck.isJogActive()) << "the mouse took over";
    driver.release(onPlatter);

    // A pad without a sample: neither jog nor touch.
    rig.model.pad(0).resetSampleInfo({});
    rig.clockMs += 200.0;
    deck.tick();
    rig.set("ttPlatterTouch", 1.0f);
    rig.set("ttPlatter", 1.0f / 63.5f);
    EXPECT_FALSE(deck.isJogActive());
    deck.close();
}

TEST(TurntableAssignTargets, InAssignModeTheDecksControlsAreLearnedAndBadged)
{
    AssignedDeck rig;
    UiDriver driver(rig.window);
    rig.assign.controller.setAssignMode(true);
    // The point lies on the start/stop button, in the window's own pixels.
    driver.click({877, 787});
    EXPECT_FALSE(rig.model.model->isRunning()) << "the click armed learning instead";
    EXPECT_TRUE(rig.assign.controller.isArmed(ovra::ControlAddress::stable("app", "ttStartStop")));
    ASSERT_TRUE(rig.assign.sendNote(60));
    EXPECT_EQ(rig.assign.controller.bindingSummary(ovra::ControlAddress::stable("app", "ttStartStop")), "60");
    ovra::test::ComponentSnapshot::renderAndWrite(rig.window, "turntable-deck-assign");
    driver.rightClick({877, 787});
    EXPECT_EQ(rig.assign.controller.bindingSummary(ovra::ControlAddress::stable("app", "ttStartStop")),
              "unbound");
    // Out of assign mode the same click reaches the button again and starts the record.
    rig.assign.controller.setAssignMode(false);
    driver.click({877, 787});
    EXPECT_TRUE(rig.model.model->isRunning());
    EXPECT_EQ(rig.deck.hotspots().hotspots().size(), 8u);
    // The rig's destructor closes the deck once more, so closing has to be harmless on a deck that
    // is already closed.
    rig.deck.close();
}
} // namespace
