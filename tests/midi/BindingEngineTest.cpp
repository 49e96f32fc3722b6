/*
 * Plays MIDI messages into a real router and checks what the binding engine makes of them on a
 * single control. Each test binds a message to the control through a router table edit, then sends
 * messages through the router and runs one engine tick by hand, after which the control's value is
 * compared. Time comes from a variable of the rig, so pairing windows and takeover timeouts are
 * tested without waiting. Pickup state and pending halves live in the engine between ticks, so the
 * order of the plays within a test matters.
 */
#include "midi/BindingEngine.h"
#include "controls/ControlRegistry.h"
#include "midi/MidiRouter.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

#include <cmath>

using ovra::BindingClass;
using ovra::BindingEngine;
using ovra::BindingFlags;
using ovra::BindingMode;
using ovra::CompiledBindingTable;
using ovra::ControlAddress;
using ovra::ControlKind;
using ovra::MidiRouter;
using ovra::RelativeEncoding;

namespace
{
// One control, a router and an engine wired together. The engine is built from the router and the
// registry, so both must be declared before it. Its clock captures this, so a rig must not be
// copied or moved.
struct EngineRig
{
    EngineRig()
    {
        engine.clock = [this] { return nowMs; };
        registry.registerControl(ovra::test::testTargetOn(value, "app", "fader0"));
    }

    // The registry hands out a const descriptor; the cast lets a test change steps, skew or kind
    // on the registered control itself, before any message is played.
    ovra::ControlDescriptor& descriptor()
    {
        return const_cast<ovra::ControlDescriptor&>(*registry.find(address));
    }

    // Adds one binding in slot 0; a default target stands for the rig's own control. A failed
    // ASSERT returns from bind only, so the calling test would carry on without its binding.
    void bind(BindingClass bindingClass, int channel, int number, BindingMode mode, uint8_t flags = 0,
              RelativeEncoding encoding = RelativeEncoding::twosComplement, ControlAddress target = {})
    {
        const auto id = registry.internAddress(target.isValid() ? target : address);
        MidiRouter::TableEdit edit;
        edit.bindings.push_back({0, static_cast<uint8_t>(bindingClass), channel, number,
                                 CompiledBindingTable::packEntry(id, mode, encoding, flags)});
        ASSERT_TRUE(router.editTable(edit));
    }

    // The messages arrive through the router and one tick of the engine.
    void play(std::initializer_list<juce::MidiMessage> messages)
    {
        // Rising sample positions keep the messages in the order they were listed.
        juce::MidiBuffer midi;
        int position = 0;
        for (const auto& message : messages)
            midi.addEvent(message, position++);
        router.process(midi, 64);
        // The tick is called directly, so no running timer is needed. It also runs for an empty
        // list, which is how tests let the engine notice that time has passed.
        engine.timerCallback();
    }

    float value = 0.0f;
    double nowMs = 1000.0;
    ControlAddress address = ControlAddress::stable("app", "fader0");
    ovra::ControlRegistry registry;
    MidiRouter router;
    BindingEngine engine{router, registry};
};

juce::MidiMessage cc(int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent(channel, number, value);
}
} // namespace

TEST(BindingEngine, AbsoluteValuesFollowRangeStepsSkewAndInversion)
{
    struct Case
    {
        int steps;
        float skew;
        uint8_t flags;
        int raw;
        float expected;
    };
    // Raw 64 is 64 / 127 = 0.504 of the range. With 128 steps it lands on step 64, and inverted it
    // gives 63 / 127. Skew 0.25 raises it to the power 1 / 0.25 = 4, about 0.0645. A single step
    // leaves only the minimum, while 0 steps means a continuous control.
    const Case cases[] = {
        {128, 1.0f, 0, 64, std::round(64.0f / 127.0f * 127.0f) / 127.0f},
        {128, 1.0f, BindingFlags::invert, 64, 63.0f / 127.0f},
        {0, 0.25f, 0, 64, std::pow(64.0f / 127.0f, 4.0f)},
        {1, 1.0f, 0, 127, 0.0f},
        {0, 1.0f, 0, 127, 1.0f},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.descriptor().steps = c.steps;
        rig.descriptor().skew = c.skew;
        rig.bind(BindingClass::controlChange, 1, 13, BindingMode::absolute7Bit, c.flags);
        rig.play({cc(13, c.raw)});
        EXPECT_NEAR(rig.value, c.expected, 1e-4) << c.steps << " " << c.skew;
    }

    EngineRig bend;
    bend.bind(BindingClass::pitchBend, 1, 0, BindingMode::absolute7Bit);
    // 16383 is the top of the 14-bit range, so the control reaches its maximum although the
    // binding mode is the 7-bit one.
    bend.play({juce::MidiMessage::pitchWheel(1, 16383)});
    EXPECT_FLOAT_EQ(bend.value, 1.0f) << "pitch bend reads its 14-bit value";

    EngineRig noteOff;
    // Starting at 0.3 makes either wrong result visible: a drop to 0 or a jump to 90 / 127.
    noteOff.value = 0.3f;
    noteOff.bind(BindingClass::note, 1, 40, BindingMode::absolute7Bit);
    noteOff.play({juce::MidiMessage::noteOff(1, 40, static_cast<uint8_t>(90))});
    EXPECT_FLOAT_EQ(noteOff.value, 0.3f) << "a note-off on an absolute binding changes nothing";
}

TEST(BindingEngine, FourteenBitPairsJoinWithinTheWindow)
{
    EngineRig rig;
    rig.bind(BindingClass::controlChange, 1, 7, BindingMode::absolute14Bit);
    // Both halves target the same control; the flag marks controller 39 as the fine one, 32 above
    // its coarse partner 7.
    rig.bind(BindingClass::controlChange, 1, 39, BindingMode::absolute14Bit, BindingFlags::isLsbHalf);
    rig.play({cc(7, 100)});
    EXPECT_NEAR(rig.value, 100.0f / 127.0f, 1e-6) << "the coarse half applies at once";
    rig.nowMs += 100;
    rig.play({cc(39, 0)});
    // Joined as 100 x 128 + 0 = 12800 out of 16383.
    EXPECT_NEAR(rig.value, 12800.0f / 16383.0f, 1e-6);

    // No time has passed since the join, so it is the join that used up the coarse half, not the
    // timeout.
    rig.play({cc(39, 50)});
    EXPECT_NEAR(rig.value, 12800.0f / 16383.0f, 1e-6) << "a fine half alone is ignored";
    rig.play({cc(7, 10)});
    rig.nowMs += 300;
    // An empty tick at the new time, before the fine half arrives. Had the halves still joined,
    // the value would be (10 x 128 + 50) / 16383 = 0.081 instead of 0.079.
    rig.play({});
    rig.play({cc(39, 50)});
    EXPECT_NEAR(rig.value, 10.0f / 127.0f, 1e-6) << "after 300 ms the coarse half has expired";
}

TEST(BindingEngine, SoftTakeoverWaitsUntilTheKnobMeetsTheControl)
{
    EngineRig rig;
    rig.value = 0.5f;
    rig.bind(BindingClass::controlChange, 1, 13, BindingMode::absolute7Bit, BindingFlags::softTakeover);
    // The knob reads 0.197 and then 0.299, both under the control's 0.5. The next value, 76 / 127
    // = 0.598, lies on the other side, which counts as meeting it.
    rig.play({cc(13, 25)});
    rig.play({cc(13, 38)});
    EXPECT_FLOAT_EQ(rig.value, 0.5f) << "below the control: nothing moves";
    rig.play({cc(13, 76)});
    EXPECT_NEAR(rig.value, 76.0f / 127.0f, 1e-6) << "crossing picks it up";
    rig.play({cc(13, 20)});
    EXPECT_NEAR(rig.value, 20.0f / 127.0f, 1e-6) << "then it follows freely";
    rig.nowMs += 300;
    rig.play({});
    // 114 / 127 = 0.898 is far from the control at 0.157, so with the pickup lost it is held back;
    // a moment earlier it would have been followed.
    rig.play({cc(13, 114)});
    EXPECT_NEAR(rig.value, 20.0f / 127.0f, 1e-6) << "after 250 ms of silence it must meet the control again";
}

TEST(BindingEngine, RelativeEncodersStepByTheControlsSteps)
{
    struct Case
    {
        RelativeEncoding encoding;
        int raw;
        float expected;
    };
    // Eleven steps up to 10 make one step worth 1.0. Starting from 5: 65 is one above the centre
    // 64, so +1; 127 is -1 in seven bits; 64 in two's complement moves nothing; 66 is the sign bit
    // plus 2, so -2.
    const Case cases[] = {
        {RelativeEncoding::binaryOffset, 65, 6.0f},
        {RelativeEncoding::twosComplement, 127, 4.0f},
        {RelativeEncoding::twosComplement, 64, 5.0f},
        {RelativeEncoding::signMagnitude, 66, 3.0f},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        rig.descriptor().max = 10.0f;
        rig.descriptor().steps = 11;
        rig.value = 5.0f;
        rig.bind(BindingClass::controlChange, 1, 20, BindingMode::relative, 0, c.encoding);
        rig.play({cc(20, c.raw)});
        EXPECT_FLOAT_EQ(rig.value, c.expected) << static_cast<int>(c.encoding) << " " << c.raw;
    }
}

TEST(BindingEngine, ButtonsToggleHoldOrFireOnPresses)
{
    EngineRig toggle;
    toggle.descriptor().kind = ControlKind::toggle;
    toggle.bind(BindingClass::note, 1, 36, BindingMode::toggle);
    toggle.play({juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(100))});
    EXPECT_FLOAT_EQ(toggle.value, 1.0f);
    toggle.play({juce::MidiMessage::noteOff(1, 36)});
    EXPECT_FLOAT_EQ(toggle.value, 1.0f) << "note-offs are ignored";
    toggle.play({juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(100))});
    EXPECT_FLOAT_EQ(toggle.value, 0.0f);

    EngineRig momentary;
    momentary.bind(BindingClass::note, 1, 36, BindingMode::momentary);
    // A soft press of velocity 30 still gives the full 1.0: momentary looks at press and release,
    // not at how hard.
    momentary.play({juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(30))});
    EXPECT_FLOAT_EQ(momentary.value, 1.0f);
    momentary.play({juce::MidiMessage::noteOff(1, 36)});
    EXPECT_FLOAT_EQ(momentary.value, 0.0f);

    // The release acts on a trigger only when the control asks for it through releaseToMin;
    // otherwise the value of the press stays.
    for (const bool releaseToMin : {false, true})
    {
        EngineRig trigger;
        trigger.descriptor().releaseToMin = releaseToMin;
        trigger.descriptor().velocitySensitive = [] { return true; };
        trigger.bind(BindingClass::note, 1, 36, BindingMode::trigger);
        trigger.play({juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(127))});
        EXPECT_FLOAT_EQ(trigger.value, 1.0f);
        trigger.play({juce::MidiMessage::noteOff(1, 36)});
        EXPECT_FLOAT_EQ(trigger.value, releaseToMin ? 0.0f : 1.0f);
    }
}

TEST(BindingEngine, LearnSeesEventsFirstAndTheAfterTickRuns)
{
    // Returning true claims the event, which keeps it from the bindings. The sink is declared
    // before the rig because the engine holds a plain pointer to it.
    struct ConsumeAll : ovra::MidiLearnSink
    {
        bool offer(const ovra::LearnEvent& event) override
        {
            seen.push_back(event);
            return true;
        }
        std::vector<ovra::LearnEvent> seen;
    } learn;
    EngineRig rig;
    rig.bind(BindingClass::controlChange, 1, 13, BindingMode::absolute7Bit);
    rig.engine.learnSink = &learn;
    int ticks = 0;
    rig.engine.afterTick = [&ticks] { ++ticks; };
    std::vector<std::pair<ovra::ControlAddressId, float>> applied;
    rig.engine.onValueApplied = [&applied](ovra::ControlAddressId id, float v) {
        applied.push_back({id, v});
    };
    rig.play({cc(13, 127)});
    EXPECT_FLOAT_EQ(rig.value, 0.0f) << "the event learn consumed drives nothing";
    ASSERT_EQ(learn.seen.size(), 1u);
    EXPECT_EQ(learn.seen[0].value, 127);
    // The callback runs once per tick, even when learn took the tick's only event.
    EXPECT_EQ(ticks, 1);
    rig.engine.learnSink = nullptr;
    rig.play({cc(13, 127)});
    EXPECT_FLOAT_EQ(rig.value, 1.0f);
    // Only the second play reached the control, so the consumed event reported no applied value.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(ticks, 2);
}
