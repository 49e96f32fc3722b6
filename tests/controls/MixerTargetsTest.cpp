/*
 * Checks the mixer's control targets: strip parameters of pads, groups and the master, mute, solo
 * and group-step buttons, and desk slots that forward to whichever strip is on show. The rig puts
 * machine and strip targets into one registry over the same models, so a value set through a
 * descriptor can be read back from the model. The button test needs no models and runs on hooks
 * alone. The slot test adds its targets to the rig's registry and picks the strip through a
 * callback.
 */
#include "controls/DeskButtonRegistrar.h"
#include "controls/DeskSlotRegistrar.h"
#include "controls/StripParamTargets.h"
#include "controls/assign/MachineTargets.h"

#include "model/Identifiers.h"
#include "model/MasterStrip.h"
#include "model/MixerGroups.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "realtime/Retirer.h"

#include <gtest/gtest.h>

#include <set>

namespace ovra
{
namespace
{
using DeskTier = assignTargets::DeskTier;

// Pads, groups and master share one project tree, so root is declared before them and outlives
// them.
struct MixerTargetsRig
{
    MixerTargetsRig()
    {
        groups.ensure();
        master.ensure();
        master.ensureDefaults();
        // Only pads is set, so the machine side adds 16 targets per pad and neither triggers nor
        // app targets.
        MachineTargetStores machine;
        machine.pads = &pads;
        registerMachineTargets(registry, machine);
        // The callback counts strip writes that took effect, which lets a test prove that an
        // ignored one stayed silent.
        registerStripParams(registry, {&pads, &groups, &master}, [this] { ++changes; });
    }

    const ControlDescriptor* find(const juce::String& scope, const juce::String& id)
    {
        return registry.find(ControlAddress::stable(scope, id));
    }

    juce::ValueTree root{ids::projectState};
    RetireList retireList{nullptr, 0};
    PadManager pads{root, &retireList};
    MixerGroups groups{root};
    MasterStrip master{root};
    ControlRegistry registry;
    int changes = 0;
};

TEST(StripParamTargets, EveryStripFieldButThePadGainWithTheMasterFaderCurve)
{
    MixerTargetsRig rig;
    // 512 machine targets, then 6 strip targets per pad and 7 for each group and the master: 192 +
    // 224 + 7 = 423. Pads have one fewer because stripGain is left out.
    EXPECT_EQ(rig.registry.size(), 32 * 16 + 6 * 32 + 7 * 32 + 7) << "423 strip targets";
    EXPECT_EQ(rig.find("pad.3", "stripGain"), nullptr);
    ASSERT_NE(rig.find("group.3", "stripGain"), nullptr);
    EXPECT_EQ(rig.find("pad.0", "stripEqHi")->label, "Pad 1 EQ Hi");
    // Group scopes count from 1 and match their label, whereas pad.0 is labelled "Pad 1".
    EXPECT_EQ(rig.find("group.12", "stripFader")->label, "Group 12 Fader");
    EXPECT_EQ(rig.find("master", "stripComp")->label, "Master Comp");

    const auto* fader = rig.find("master", "stripFader");
    // The fader curve bends at 64/127, where the gain is 1; the remaining 63 steps run in a
    // straight line to 3.981. Gain 2 is 1/2.981 of that way, about 21.1 steps, so (64 + 21.1) /
    // 127 = 0.670.
    EXPECT_FLOAT_EQ(fader->fromNormalized(64.0f / 127.0f), 1.0f);
    EXPECT_FLOAT_EQ(fader->fromNormalized(1.0f), 3.9810717f);
    EXPECT_NEAR(fader->toNormalized(2.0f), (1.0f / 2.9810717f * 63.0f + 64.0f) / 127.0f, 1e-6f);
    EXPECT_NEAR(fader->toNormalized(2.0f), 0.6704f, 1e-4f);

    rig.find("pad.2", "stripComp")->setter(0.5f);
    EXPECT_FLOAT_EQ(rig.find("pad.2", "stripComp")->getter(), 0.5f);
    rig.find("group.4", "stripEqLow")->setter(-6.0f);
    EXPECT_FLOAT_EQ(rig.groups.getStripParam(4, StripField::eqLow), -6.0f);
    // One pad write and one group write, each reported once.
    EXPECT_EQ(rig.changes, 2);
}

TEST(StripParamTargets, AGroupOutsideOneToThirtyTwoIgnoresValues)
{
    MixerTargetsRig rig;
    // Groups start at 1, so index 0 names no strip. The target is still registered and can be
    // found, but its setter changes nothing.
    registerOne(rig.registry, {&rig.pads, &rig.groups, &rig.master}, StripParamCommand::Tier::group, 0, 1,
                [&rig] { ++rig.changes; });
    rig.find("group.0", "stripEqHi")->setter(3.0f);
    EXPECT_EQ(rig.changes, 0) << "no onChange for an invalid strip";
}

TEST(DeskButtonRegistrar, MuteSoloAndGroupStepsFollowTheirHooks)
{
    ControlRegistry registry;
    std::set<std::pair<int, int>> muted{{0, 0}};
    std::vector<juce::String> calls;
    DeskButtonRegistrar::Hooks hooks;
    // Solo always reads as off here; only pad 0 starts out muted.
    hooks.isActive = [&](DeskTier tier, int index, bool mute)
    { return mute && muted.count({static_cast<int>(tier), index}) > 0; };
    hooks.toggle = [&](DeskTier tier, int index, bool mute)
    {
        calls.push_back(juce::String(mute ? "mute " : "solo ") + juce::String(static_cast<int>(tier)) + "." +
                        juce::String(index));
        muted.erase({static_cast<int>(tier), index});
    };
    hooks.stepGroup = [&](int pad, int direction) { calls.push_back("step " + juce::String(pad) + " " + juce::String(direction)); };
    DeskButtonRegistrar buttons;
    buttons.attach(registry, hooks);
    // Mute and solo for 32 pads and 32 groups make 128, and two step buttons per pad add 64.
    EXPECT_EQ(buttons.addresses().size(), 192u);
    const auto* mute = registry.find(ControlAddress::stable("pad.0", "mute"));
    ASSERT_NE(mute, nullptr);
    EXPECT_EQ(mute->label, "Pad 1 Mute");
    // The setter receives a wanted state but the hook can only toggle, so it asks isActive first
    // and toggles only on a difference. Without that, setting 1 on a muted pad would unmute it.
    mute->setter(1.0f);
    EXPECT_TRUE(calls.empty()) << "already muted";
    mute->setter(0.0f);
    EXPECT_EQ(calls, std::vector<juce::String>{"mute 0.0"});
    // A step fires on the press only: 0 does nothing and 1 moves the pad by one, which keeps the
    // total at two calls.
    registry.find(ControlAddress::stable("pad.5", "groupUp"))->setter(0.0f);
    registry.find(ControlAddress::stable("pad.5", "groupUp"))->setter(1.0f);
    EXPECT_EQ(calls.back(), "step 5 1");
    EXPECT_EQ(calls.size(), 2u);

    DeskButtonRegistrar::Hooks stepOnly;
    stepOnly.stepGroup = hooks.stepGroup;
    // Attaching again first takes away the earlier targets, so descriptor pointers found before
    // this must not be used afterwards.
    buttons.attach(registry, stepOnly);
    EXPECT_EQ(buttons.addresses().size(), 64u) << "no mute or solo without isActive and toggle";
    EXPECT_EQ(registry.find(ControlAddress::stable("group.1", "mute")), nullptr);
}

TEST(DeskSlotRegistrar, SlotsDriveWhicheverStripTheDeskShows)
{
    MixerTargetsRig rig;
    DeskSlotRegistrar slots;
    // Slot 0 shows pad index 5, counted from 0, and slot 1 shows group 3, counted from 1. Other
    // slots show nothing.
    std::map<int, std::pair<DeskTier, int>> shown{{0, {DeskTier::pad, 5}}, {1, {DeskTier::group, 3}}};
    slots.attach(rig.registry,
                 [&](int slot, DeskTier& tier, int& index)
                 {
                     const auto found = shown.find(slot);
                     // Returning false tells the registrar that the slot is empty; tier and index
                     // are then left unset.
                     if (found == shown.end())
                         return false;
                     tier = found->second.first;
                     index = found->second.second;
                     return true;
                 });
    EXPECT_EQ(slots.addresses().size(), 352u);
    EXPECT_EQ(rig.find("desk.0", "stripEqHiMid")->label, "Mixer Strip 1 EQ Hi-Mid");

    rig.find("desk.0", "stripGain")->setter(0.25f);
    EXPECT_FLOAT_EQ(rig.pads.padParameters(5).mirror().getFloat(PadMirrorField::volume), 0.25f)
        << "a pad's gain is its volume";
    // Slot gain is normalized: 1.2 is held at 1.0, which lands on the group's top gain of 24, and
    // the getter gives back 1.0 and not 24.
    rig.find("desk.1", "stripGain")->setter(1.2f);
    EXPECT_FLOAT_EQ(rig.groups.getStripParam(3, StripField::gain), 24.0f) << "1.2 counts as 1.0";
    EXPECT_FLOAT_EQ(rig.find("desk.1", "stripGain")->getter(), 1.0f);
    EXPECT_EQ(rig.find("desk.7", "stripGain")->getter(), 0.0f) << "no strip shown";
    rig.find("desk.1", "groupUp")->setter(1.0f); // a group has no steps: nothing happens
}
} // namespace
} // namespace ovra
