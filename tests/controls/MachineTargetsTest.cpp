/*
 * Registers the pad and app control targets in a real ControlRegistry and checks what their
 * setters do. Each test builds a rig, finds a descriptor by its stable address and calls it the
 * way a controller would. Results are read from the pads' value trees, from the vectors the store
 * lambdas append to, or from the recording trigger. The stores have to be filled before
 * registration, because a missing store means that its targets are not registered.
 */
#include "controls/assign/MachineTargets.h"

#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "realtime/Retirer.h"

#include "support/RecordingPadTrigger.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
// The store lambdas capture this, so a rig must stay where it was built; a copy would still log
// into the first one.
struct MachineTargetsRig
{
    // Passing false leaves the matching store pointer null, which is how the tests ask for a
    // smaller set of targets.
    explicit MachineTargetsRig(bool withPads = true, bool withTrigger = true)
    {
        stores.pads = withPads ? &pads : nullptr;
        stores.trigger = withTrigger ? &trigger : nullptr;
        stores.setRunning = [this](bool run) { runningCalls.push_back(run); };
        stores.isRunning = [] { return false; };
        stores.setRecArmed = [](bool) {};
        stores.isRecArmed = [] { return false; };
        stores.machineMode = [this] { return mode; };
        stores.swingIndex = [this] { return swing; };
        stores.setSwingIndex = [this](int index) { swingCalls.push_back(index); };
        registerMachineTargets(registry, stores);
    }

    // Pads count from 0 here. ASSERT_NE needs a void function and leaves only this helper, so the
    // calling test runs on after an unknown id.
    void set(int pad, const juce::String& id, float value)
    {
        const auto* d = registry.find(ControlAddress::stable(padScope(pad), id));
        ASSERT_NE(d, nullptr) << id;
        d->setter(value);
    }
    // Reads the tree instead of the descriptor's getter, so rounding, limits and coupling are seen
    // as stored.
    juce::var stored(int pad, const juce::Identifier& id) { return pads.padParameters(pad).getTree()[id]; }

    // root and retireList come before pads, which is constructed from both and destroyed before
    // them.
    juce::ValueTree root{ids::projectState};
    RetireList retireList{nullptr, 0};
    PadManager pads{root, &retireList};
    test::RecordingPadTrigger trigger;
    ControlRegistry registry;
    MachineTargetStores stores;
    // Mode 1 is the one in which pitch and decay affect each other; a test sets 0 to turn that
    // off.
    int mode = 1;
    int swing = 0;
    std::vector<bool> runningCalls;
    std::vector<int> swingCalls;
};

TEST(MachineTargets, RegistersSeventeenTargetsPerPadAndTheAppTargetsWhoseStoresExist)
{
    MachineTargetsRig rig;
    // 32 pads with 17 targets each plus three app targets make 547.
    EXPECT_EQ(rig.registry.size(), 32 * 17 + 3) << "no tap tempo store";
    EXPECT_EQ(rig.registry.find(ControlAddress::stable("pad.0", "pad"))->label, "Pad 1");
    EXPECT_EQ(rig.registry.find(ControlAddress::stable("pad.0", "pitch"))->label, "Pad 1 Pitch");
    EXPECT_EQ(rig.registry.find(ControlAddress::stable("pad.31", "endPoint"))->label, "Pad 32 End Point");
    EXPECT_EQ(rig.registry.find(ControlAddress::stable("app", "tapTempo")), nullptr);

    MachineTargetsRig noTrigger(true, false);
    // Without a trigger each pad loses one target, giving 515; the app targets do not depend on
    // it.
    EXPECT_EQ(noTrigger.registry.size(), 32 * 16 + 3);
    MachineTargetsRig noPads(false, true);
    EXPECT_EQ(noPads.registry.size(), 3);
}

TEST(MachineTargets, WritesRoundAndCoupleAsTheMachineDoes)
{
    MachineTargetsRig rig;
    // Written straight to the tree, past the setter, so that pitch is not touched before the
    // coupling is tried.
    rig.pads.padParameters(0).getTree().setProperty(ids::decayTime, 10, nullptr);
    rig.set(0, "pitch", 3.0f);
    EXPECT_EQ(static_cast<double>(rig.stored(0, ids::pitch)), 3.0);
    EXPECT_EQ(static_cast<int>(rig.stored(0, ids::decayTime)), 31) << "a pitched pad decays fully";
    rig.set(0, "decayTime", 10.0f);
    EXPECT_EQ(static_cast<int>(rig.stored(0, ids::decayTime)), 10);
    EXPECT_EQ(static_cast<double>(rig.stored(0, ids::pitch)), 0.0) << "a decaying pad stops pitching";
    // 0.4 rounds to 0 before the coupling is decided, so this does not count as pitching and the
    // decay stays at 10 instead of jumping to 31.
    rig.set(0, "pitch", 0.4f);
    EXPECT_EQ(static_cast<double>(rig.stored(0, ids::pitch)), 0.0);
    EXPECT_EQ(static_cast<int>(rig.stored(0, ids::decayTime)), 10);

    // The machineMode lambda reads this field on each call, so the change works on targets already
    // registered.
    rig.mode = 0;
    rig.set(1, "decayTime", 10.0f);
    rig.set(1, "pitch", 5.0f);
    EXPECT_EQ(static_cast<int>(rig.stored(1, ids::decayTime)), 10) << "mode 0 couples nothing";

    struct Case
    {
        const char* id;
        float value;
        double stored;
    };
    // Halves go away from zero: 12.5 gives 13 and -2.5 gives -3, where rounding to even would give
    // 12 and -2. 150 cents is held at 100, and volume keeps its fraction.
    const Case cases[] = {{"attackTime", 12.5f, 13.0},      {"finePitchCents", 150.0f, 100.0},
                          {"filterResonance", 2.5f, 3.0},   {"pitch", -2.5f, -3.0},
                          {"volume", 0.25f, 0.25},          {"filterEnvAmount", 7.4f, 7.0}};
    for (const auto& c : cases)
    {
        rig.set(2, c.id, c.value);
        EXPECT_EQ(static_cast<double>(rig.stored(2, juce::Identifier(c.id))), c.stored) << c.id;
    }
    // The control is inverted against the stored flag: 0.5 and up stores bypass as false and reads
    // back as 1, while 0.49 stores true.
    rig.set(3, "ssm2044Bypass", 0.5f);
    EXPECT_FALSE(static_cast<bool>(rig.stored(3, ids::ssm2044Bypass)));
    EXPECT_EQ(rig.registry.find(ControlAddress::stable("pad.3", "ssm2044Bypass"))->getter(), 1.0f);
    rig.set(3, "ssm2044Bypass", 0.49f);
    EXPECT_TRUE(static_cast<bool>(rig.stored(3, ids::ssm2044Bypass)));
}

TEST(MachineTargets, PitchCurveSwingRunStopAndTheTrigger)
{
    // Zero pitch sits at 64/127, about 0.504, not at 0.5, yet 0.5 still converts back to exactly
    // 0.
    EXPECT_FLOAT_EQ(pitchToNormalized(0.0f), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(pitchToNormalized(-16.0f), 0.0f);
    EXPECT_FLOAT_EQ(pitchToNormalized(16.0f), 1.0f);
    EXPECT_FLOAT_EQ(pitchFromNormalized(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(pitchFromNormalized(0.25f), -8.0f);

    MachineTargetsRig rig;
    const auto* swing = rig.registry.find(ControlAddress::stable("app", "swing"));
    swing->setter(2.4f);
    swing->setter(2.5f);
    EXPECT_EQ(rig.swingCalls, (std::vector<int>{2, 3}));
    // Exactly 0.5 means stop here, unlike the bypass switch, which takes 0.5 as on.
    rig.registry.find(ControlAddress::stable("app", "runStop"))->setter(0.5f);
    EXPECT_EQ(rig.runningCalls, std::vector<bool>{false});

    // A value above zero presses with that value as velocity, and zero releases. Both reach the
    // trigger with the pad index counted from 0.
    rig.set(4, "pad", 0.75f);
    rig.set(4, "pad", 0.0f);
    EXPECT_EQ(rig.trigger.calls, (std::vector<juce::String>{"press 4 0.75", "release 4"}));
    const auto* trigger = rig.registry.find(ControlAddress::stable("pad.4", "pad"));
    EXPECT_EQ(trigger->kind, ControlKind::momentary);
    EXPECT_FALSE(trigger->releaseToMin);
    rig.pads.padParameters(4).setMidiVelocityIn(true);
    EXPECT_TRUE(trigger->velocitySensitive());
}
} // namespace
} // namespace ovra
