/*
 * Exercises HostSlots, which links 66 host parameters to targets in a ControlRegistry. Host writes
 * wait in a parameter until applyPendingHostValues or runPeriodicSync passes them to the target's
 * setter; target changes travel back through syncTargetsToHost as gestures and values, which
 * ParameterHolder records. Three numberings meet here: mapping calls take Macro 1 to 64, parameter
 * calls take the slot (Macro + 1), and map entries count from 0 (Macro - 1). The last test changes
 * several mappings through a command that must succeed as a whole or leave no trace.
 */
#include "controls/HostSlots.h"
#include "controls/HostSlotMappingCommand.h"
#include "model/HostParams.h"
#include "model/Identifiers.h"
#include "support/ProcessorStubs.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using ovra::ControlKind;
using ovra::HostSlots;

namespace
{
// An audio processor that only carries parameters, and records what its parameters tell
// the host.
struct ParameterHolder : ovra::test::ProcessorStubs<>, juce::AudioProcessorListener
{
    ParameterHolder() { addListener(this); }
    // Unhooks the object from itself while its listener part still exists.
    ~ParameterHolder() override { removeListener(this); }
    const juce::String getName() const override { return "holder"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        // Three decimals, so a value of 0.55 on slot 8 reads "value 8 0.550".
        events.push_back("value " + juce::String(index) + " " + juce::String(value, 3));
    }
    // Left empty so that events holds values and gestures and no entries for renamed parameters.
    void audioProcessorChanged(juce::AudioProcessor*,
                               const juce::AudioProcessorListener::ChangeDetails&) override
    {
    }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        events.push_back("begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        events.push_back("end " + juce::String(index));
    }

    std::vector<juce::String> events;
};

struct HostSlotsTest : testing::Test
{
    HostSlotsTest()
    {
        // Time stands still unless a test changes seconds, which makes the gesture timeout exact
        // and free of real waiting.
        slots.clock = [this] { return seconds; };
        // Nothing mapped: each test maps what it needs.
        slots.setMacroMap({});
        slots.syncFromTargets(false);
    }

    // Registers a 0..1 target of a kind on a float the test owns, counting writes of max.
    void addTarget(const juce::String& scope, const juce::String& id, float& value, ControlKind kind,
                   int* maxWrites = nullptr)
    {
        auto descriptor = ovra::test::testTargetOn(value, scope, id, id, kind);
        descriptor.setter = [&value, maxWrites](float v)
        {
            // The setter keeps a reference to the caller's float, so that float must outlive the
            // writes made through the target.
            value = v;
            if (maxWrites != nullptr && v == 1.0f)
                ++*maxWrites;
        };
        registry.registerControl(std::move(descriptor));
    }

    // Plays the host: the value is stored in the parameter, and the target's setter does not run
    // until the next apply or periodic sync.
    void hostWrites(int slot, float value) { slots.parameter(slot)->setValue(value); }

    double seconds = 100.0;
    ovra::ControlRegistry registry;
    ParameterHolder processor;
    // Declared last because it is built from registry and processor; it is therefore destroyed
    // before them.
    HostSlots slots{registry, processor};
};
} // namespace

TEST_F(HostSlotsTest, TheHostSeesSixtySixParametersInSlotOrder)
{
    const auto& parameters = processor.getParameters();
    // Two fixed slots plus 64 Macros.
    ASSERT_EQ(parameters.size(), 66);
    EXPECT_EQ(parameters[0]->getName(64), "Master Volume");
    EXPECT_EQ(parameters[1]->getName(64), "Swing");
    EXPECT_EQ(parameters[2]->getName(64), "Macro 1");
    EXPECT_EQ(parameters[65]->getName(64), "Macro 64");
    EXPECT_EQ(slots.parameter(65), parameters[65]);
    EXPECT_EQ(slots.parameter(66), nullptr);
    EXPECT_FLOAT_EQ(parameters[0]->getDefaultValue(), 64.0f / 127.0f) << "no master target registered yet";
    EXPECT_EQ(parameters[1]->getDefaultValue(), 0.0f);
    // The fixture has since emptied the map, yet the default stays: parameter defaults come from
    // the map in force at construction. Slot 2 is Macro 1 and slot 34 is Macro 33.
    EXPECT_FLOAT_EQ(parameters[2]->getDefaultValue(), 64.0f / 127.0f) << "the default map's pitch value";
    EXPECT_EQ(parameters[34]->getDefaultValue(), 1.0f) << "the default map's volume value";
}

TEST_F(HostSlotsTest, HostWritesReachTargetsByKind)
{
    float toggle = 0, trigger = 0, momentary = 0, continuous = 0;
    int toggleMax = 0, triggerMax = 0;
    addTarget("pad.0", "mute", toggle, ControlKind::toggle, &toggleMax);
    addTarget("pad.0", "pad", trigger, ControlKind::trigger, &triggerMax);
    addTarget("pad.1", "pad", momentary, ControlKind::momentary);
    auto fader = ovra::test::testTargetOn(continuous, "pad.2", "pitch", "Pitch");
    fader.max = 127.0f;
    // 128 steps over 0 to 127 are the whole numbers. The host's 0.5 becomes 63.5 and is written as
    // 64, so the slot then reports 64 / 127, about 0.504, and not the 0.5 the host sent.
    fader.steps = 128;
    registry.registerControl(fader);
    ASSERT_TRUE(slots.applyMapping(1, "pad.0", "mute"));
    ASSERT_TRUE(slots.applyMapping(2, "pad.0", "pad"));
    ASSERT_TRUE(slots.applyMapping(3, "pad.1", "pad"));
    ASSERT_TRUE(slots.applyMapping(4, "pad.2", "pitch"));

    // Both values lie above 0.5: the first crosses the threshold, the second stays above it. That
    // is what separates a trigger from a toggle here.
    for (const float v : {0.6f, 0.7f})
    {
        hostWrites(2, v);
        hostWrites(3, v);
        // Applied inside the loop, because otherwise 0.7 would overwrite 0.6 in the parameter and
        // the targets would see a single change.
        slots.applyPendingHostValues();
    }
    EXPECT_EQ(toggleMax, 2) << "a toggle writes on every host change";
    EXPECT_EQ(triggerMax, 1) << "a trigger fires on the first crossing of 0.5 only";

    // A momentary target follows both directions: unlike the trigger, it is also written back to 0
    // when the value falls below 0.5.
    hostWrites(4, 0.4f);
    slots.applyPendingHostValues();
    EXPECT_EQ(momentary, 0.0f);
    hostWrites(4, 0.6f);
    slots.applyPendingHostValues();
    EXPECT_EQ(momentary, 1.0f);
    hostWrites(4, 0.4f);
    slots.applyPendingHostValues();
    EXPECT_EQ(momentary, 0.0f);

    hostWrites(5, 0.5f);
    slots.applyPendingHostValues();
    EXPECT_EQ(continuous, 64.0f) << "63.5 quantised to the 128 steps, half away from zero";
    EXPECT_FLOAT_EQ(slots.reportedValue(4), 64.0f / 127.0f) << "read back from the target";
}

TEST_F(HostSlotsTest, ATargetMovedOnScreenMakesOneGesture)
{
    float pitch = 0.5f;
    addTarget("pad.3", "pitch", pitch, ControlKind::continuous);
    ASSERT_TRUE(slots.applyMapping(7, "pad.3", "pitch"));
    // Mapping may already have sent something to the host; the counts below must cover the ticks
    // alone.
    processor.events.clear();
    const int index = 8; // Macro 7 is slot 8

    // Ticks are 16 ms apart, well under the 150 ms after which a gesture closes, so the five
    // changes share one gesture: one begin plus five values makes six events.
    for (int tick = 0; tick < 5; ++tick)
    {
        pitch += 0.05f;
        slots.syncTargetsToHost();
        seconds += 0.016;
    }
    EXPECT_EQ(processor.events.front(), "begin " + juce::String(index));
    EXPECT_EQ(std::count(processor.events.begin(), processor.events.end(), "begin " + juce::String(index)),
              1);
    EXPECT_EQ(processor.events.size(), 6u) << "one begin and one value per tick";
    EXPECT_TRUE(slots.isGestureOpen(index));

    // Changes below the threshold are not sent.
    pitch += 0.0000005f;
    const auto before = processor.events.size();
    slots.syncTargetsToHost();
    EXPECT_EQ(processor.events.size(), before);

    // The loop advances the clock once more after its final sync, so the last sent change lies
    // 0.016 s before the present time.
    const double lastChange = seconds - 0.016;
    seconds = lastChange + 0.149;
    slots.syncTargetsToHost();
    EXPECT_TRUE(slots.isGestureOpen(index)) << "0.149 s after the last change";
    // The tiny change above was seen 0.016 s after the last sent one. Had it restarted the timer,
    // the gesture would stay open until 0.166 s; it closes just past 0.15 s.
    seconds = lastChange + 0.1500001;
    slots.syncTargetsToHost();
    EXPECT_FALSE(slots.isGestureOpen(index));
    EXPECT_EQ(processor.events.back(), "end " + juce::String(index));
    EXPECT_NEAR(slots.parameter(index)->getValue(), pitch, 0.000001f)
        << "the change below the threshold stayed back";
}

TEST_F(HostSlotsTest, MappingRules)
{
    float swing = 0.2f, run = 0.0f, pitch = 0.25f;
    addTarget("app", "swing", swing, ControlKind::continuous);
    addTarget("app", "runStop", run, ControlKind::trigger);
    addTarget("pad.0", "pitch", pitch, ControlKind::continuous);

    // The target is registered, so the refusal is about this address and not about a lookup that
    // failed.
    EXPECT_FALSE(slots.applyMapping(1, "app", "runStop"));
    EXPECT_FALSE(slots.canMapTarget("app", "runStop"));
    EXPECT_TRUE(slots.applyMapping(1, "app", "swing"));
    EXPECT_EQ(slots.addressText(1), "app/swing");
    // Macro numbers run from 1 to 64, so 0 and 65 are refused with a valid target too.
    EXPECT_FALSE(slots.applyMapping(0, "pad.0", "pitch"));
    EXPECT_FALSE(slots.applyMapping(65, "pad.0", "pitch"));
    // An empty id beside a scope is refused; scope and id both empty is the request to unmap, used
    // below.
    EXPECT_FALSE(slots.applyMapping(2, "pad.0", ""));

    ASSERT_TRUE(slots.applyMapping(2, "pad.0", "pitch"));
    EXPECT_EQ(slots.reportedValue(2), 0.25f) << "a usable target gives its own value";
    EXPECT_EQ(slots.parameter(3)->getName(0), "M2: pitch");
    EXPECT_TRUE(slots.applyMapping(2, "", ""));
    EXPECT_EQ(slots.reportedValue(2), 0.25f) << "unmapping without a value keeps the reported value";
    EXPECT_EQ(slots.addressText(2), "");
    EXPECT_EQ(slots.parameter(3)->getName(0), "Macro 2");
    // The value passed along is clamped: 1.4 becomes 1.0 in both the reported value and the host
    // parameter.
    EXPECT_TRUE(slots.applyMapping(2, "", "", 1.4f));
    EXPECT_EQ(slots.reportedValue(2), 1.0f);
    EXPECT_EQ(slots.parameter(3)->getValue(), 1.0f);

    EXPECT_TRUE(slots.applyMapping(9, "pad.7", "volume", 0.3f)) << "a target not registered yet is accepted";
    // With no target to read, the value passed along is what gets reported.
    EXPECT_EQ(slots.reportedValue(9), 0.3f);
    EXPECT_EQ(slots.addressText(9), "pad.7/volume");
    // Slot 10 is Macro 9: mapped, but not usable while its target is unregistered.
    EXPECT_FALSE(slots.isUsable(10));
}

TEST_F(HostSlotsTest, HostWritesDuringARestoreAreDropped)
{
    float volume = 0.5f;
    int maxWrites = 0;
    addTarget("pad.4", "volume", volume, ControlKind::continuous, &maxWrites);
    ASSERT_TRUE(slots.applyMapping(5, "pad.4", "volume"));

    slots.beginStateRestore();
    // Slot 6 is Macro 5. The parameter keeps 0.9, but the write is not marked as pending, so
    // ending the restore does not bring it back.
    hostWrites(6, 0.9f);
    EXPECT_FALSE(slots.runPeriodicSync());
    slots.endStateRestore();
    slots.runPeriodicSync();
    EXPECT_EQ(volume, 0.5f) << "the write was stored in the parameter, never applied";

    // Shows that endStateRestore opened the way for host writes again.
    hostWrites(6, 0.8f);
    slots.runPeriodicSync();
    EXPECT_FLOAT_EQ(volume, 0.8f);
}

TEST_F(HostSlotsTest, AMacroWhoseTargetDisappearsIsRenamedAndTheHostToldOnceAfterTheRestore)
{
    float gain = 0.5f;
    auto descriptor = ovra::test::testTargetOn(gain, "fx.1234", "gain", "Gain");
    registry.registerControl(descriptor);
    ASSERT_TRUE(slots.applyMapping(3, "fx.1234", "gain"));
    slots.runPeriodicSync();
    // Throws away the notice caused by mapping, so that a true result further down can come from
    // the lost target alone.
    slots.clearInfoChanged();
    EXPECT_EQ(slots.parameter(4)->getName(0), "M3: Gain");

    registry.unregisterControl(descriptor.address);
    slots.stateIoDepth = 1; // a host state save runs
    // With a state call in progress the sync holds back the notice to the host, yet it still marks
    // the slot as not live and renames it.
    EXPECT_FALSE(slots.runPeriodicSync());
    EXPECT_FALSE(slots.isLive(4));
    EXPECT_EQ(slots.parameter(4)->getName(0), "Macro 3");
    EXPECT_FALSE(slots.runPeriodicSync());
    slots.stateIoDepth = 0;
    EXPECT_TRUE(slots.runPeriodicSync()) << "told once the state call is over";
    EXPECT_FALSE(slots.runPeriodicSync()) << "and only once";
    EXPECT_EQ(slots.addressText(3), "fx.1234/gain") << "the mapping stays";
}

// A value that is not a number in a stored map must not reach the host or the next save.
TEST_F(HostSlotsTest, ANonFiniteStoredValueTakesTheDefaultMapsValue)
{
    auto map = ovra::HostParams::defaultSlotTable();
    // Entries count from 0, so 0, 40 and 5 are Macros 1, 41 and 6. The first two take the defaults
    // 64 / 127 and 1.0; the finite 0.25 is kept.
    map.entries[0].lastValue = std::numeric_limits<float>::quiet_NaN();
    map.entries[40].lastValue = std::numeric_limits<float>::infinity();
    map.entries[5].lastValue = 0.25f;
    slots.setMacroMap(map);
    slots.syncFromTargets(true);
    EXPECT_FLOAT_EQ(slots.reportedValue(1), 64.0f / 127.0f);
    EXPECT_EQ(slots.reportedValue(41), 1.0f);
    EXPECT_EQ(slots.reportedValue(6), 0.25f);
    for (const float v : slots.macroValuesSnapshot())
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_TRUE(std::isfinite(slots.parameter(2)->getValue()));
}

// A setter that rebuilds its view registers its address again while it runs; the table
// calls a copy, so the running function and what it holds stay alive.
TEST_F(HostSlotsTest, ASetterReplacingItsOwnDescriptorKeepsRunningSafely)
{
    // Its destructor reports whether it ran while the setter was still executing. The temporary
    // that make_shared copies from dies with running still false and reports nothing.
    struct Sentinel
    {
        bool* running;
        bool* destroyedWhileRunning;
        ~Sentinel()
        {
            if (*running)
                *destroyedWhileRunning = true;
        }
    };
    bool running = false, destroyedWhileRunning = false;
    float value = 0.0f;
    auto sentinel = std::make_shared<Sentinel>(Sentinel{&running, &destroyedWhileRunning});
    auto descriptor = ovra::test::testTargetOn(value, "pad.0", "tune", "Tune");
    descriptor.setter = [this, &running, &value, sentinel](float v)
    {
        running = true;
        // This replaces the descriptor whose setter is running. The new one holds no sentinel, so
        // the registry lets go of its share here and a copy held by the caller must keep the
        // function alive.
        registry.registerControl(ovra::test::testTargetOn(value, "pad.0", "tune", "Tune"));
        // Reads the captured reference after the replacement, which is valid only while the
        // running function object still exists.
        value = v;
        running = false;
    };
    registry.registerControl(std::move(descriptor));
    // Gives up the test's own share, so the sentinel lives exactly as long as the copies of the
    // setter.
    sentinel.reset();
    ASSERT_TRUE(slots.applyMapping(1, "pad.0", "tune"));

    hostWrites(2, 0.75f);
    slots.applyPendingHostValues();
    EXPECT_EQ(value, 0.75f);
    EXPECT_FALSE(destroyedWhileRunning);
}

TEST_F(HostSlotsTest, ACommandRefusedOnItsSecondChangePutsEverySlotBack)
{
    float a = 0.1f, b = 0.2f;
    addTarget("pad.0", "pitch", a, ControlKind::continuous);
    addTarget("pad.1", "pitch", b, ControlKind::continuous);
    juce::ValueTree root(ovra::ids::projectState);
    // The tree gets its hostParams child first, so there is a saved state to compare with after
    // the refusal.
    ovra::HostParams::writeSlots(root, slots.macroMap());
    // A deep copy, because a plain ValueTree would share its data with root and change along with
    // it.
    const auto treeBefore = root.getChildWithName(ovra::ids::hostParams).createCopy();
    const auto mapBefore = slots.macroMap();

    const auto change = [](int slot, const char* scope, const char* id)
    {
        ovra::HostSlotMappingChange c;
        c.slot = slot;
        c.newScope = scope;
        c.newId = id;
        return c;
    };
    // The second of three changes is the refused one: the first must be taken back and the third
    // must not remain either.
    ovra::HostSlotMappingCommand refused(
        slots, root, {change(1, "pad.0", "pitch"), change(2, "app", "bank"), change(3, "pad.1", "pitch")});
    EXPECT_FALSE(refused.perform());
    // Slot table and project tree are checked separately, since a rollback of just one would leave
    // them disagreeing at the next save.
    EXPECT_EQ(slots.macroMap(), mapBefore);
    EXPECT_TRUE(root.getChildWithName(ovra::ids::hostParams).isEquivalentTo(treeBefore));

    ovra::HostSlotMappingCommand accepted(slots, root,
                                          {change(1, "pad.0", "pitch"), change(3, "pad.1", "pitch")});
    ASSERT_TRUE(accepted.perform());
    const auto written = ovra::HostParams::readSlots(root.getChildWithName(ovra::ids::hostParams));
    EXPECT_EQ(written, slots.macroMap()) << "all 64 Macros, also those the command did not touch";
    // Entry 2 is Macro 3, the second mapping of the accepted command.
    EXPECT_EQ(written.entries[2].instanceId, "pad.1");
    ASSERT_TRUE(accepted.undo());
    EXPECT_EQ(slots.macroMap(), mapBefore);
    // Undo has to rewrite the tree as well as the table, so the map is read back from the tree.
    EXPECT_EQ(ovra::HostParams::readSlots(root.getChildWithName(ovra::ids::hostParams)), mapBefore);
}
