/*
 * Checks how assignable controls are named and held. A Registration puts descriptors into a
 * ControlRegistry and takes them out again, with the notices counted by a listener. The address
 * functions turn a tier, an index and a field or button number into a scope and an id, or into an
 * invalid address when a number is out of range. The last test joins both sides: once a binder has
 * mapped the pad slots, the address offered for a pad depends on whether its slot currently drives
 * it.
 */
#include "controls/AssignAddresses.h"
#include "controls/AssignTargetsRegistration.h"
#include "controls/ControlSurfaceBinder.h"
#include "controls/assign/PadAssignAddress.h"

#include "support/AssignRig.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
using assignTargets::DeskTier;

// Counts what the registry tells its listeners.
struct RegistryEvents final : ControlRegistry::Listener
{
    void controlRegistered(const ControlAddress&) override { ++registered; }
    void controlUnregistered(const ControlAddress& a) override { unregistered.push_back(a); }
    void positionalTargetsChanged() override {}
    int registered = 0;
    std::vector<ControlAddress> unregistered;
};

// The descriptor writes to the caller's float, so that variable has to outlive every registry
// entry made from it.
ControlDescriptor target(const juce::String& scope, const juce::String& id, float& value)
{
    return test::testTargetOn(value, scope, id);
}

TEST(AssignTargetsRegistration, HoldsWhatTheRegistryAcceptedAndReleasesItOnce)
{
    ControlRegistry first;
    ControlRegistry second;
    RegistryEvents firstEvents;
    RegistryEvents secondEvents;
    first.addListener(&firstEvents);
    second.addListener(&secondEvents);
    float a = 0.0f;
    float b = 0.0f;
    {
        // Declared in an inner block so that it is destroyed while the registries, the listeners
        // and the floats are still alive.
        assignTargets::Registration registration;
        std::vector<ControlDescriptor> twice;
        twice.push_back(target("app", "fader0", a));
        twice.push_back(target("app", "fader0", b));
        twice.push_back(ControlDescriptor{}); // invalid: refused and not held
        registration.reset(first, std::move(twice));
        ASSERT_EQ(registration.addresses().size(), 2u) << "the same address held twice";
        // Setting through the registry shows which of the two descriptors is live: the value lands
        // in b, so a is no longer connected.
        first.find(ControlAddress::stable("app", "fader0"))->setter(0.5f);
        EXPECT_EQ(b, 0.5f) << "the later descriptor replaced the first";

        std::vector<ControlDescriptor> one;
        one.push_back(target("app", "fader1", a));
        // Moving to another registry first empties the old one. The address was held twice, but
        // the second removal finds nothing and sends no notice, hence one event and not two.
        registration.reset(second, std::move(one));
        EXPECT_EQ(firstEvents.unregistered.size(), 1u) << "one removal from the old registry";
        EXPECT_TRUE(secondEvents.unregistered.empty());
        EXPECT_EQ(first.find(ControlAddress::stable("app", "fader0")), nullptr);

        registration.reset(second, {});
        EXPECT_EQ(secondEvents.unregistered.size(), 1u);
        registration.clear();
        EXPECT_EQ(secondEvents.unregistered.size(), 1u) << "an empty set clears silently";
    }
    // The listeners are declared after the registries and so are destroyed before them; taking
    // them off first leaves no registry with a dangling pointer.
    first.removeListener(&firstEvents);
    second.removeListener(&secondEvents);
}

TEST(AssignAddresses, DeskAddressesFollowTierIndexAndFieldTables)
{
    struct Case
    {
        ControlAddress address;
        juce::String scope;
        juce::String id;
        bool valid;
    };
    // Out of range numbers are handled in different ways. Field 7 of a strip falls back to
    // stripGain, the same as field 0. An unknown tier still gets its field's id but no scope. Slot
    // 32 gives neither, so 31 is the highest slot, while a bad button on slot 31 keeps the scope
    // and leaves the id empty. An address is valid only with both parts present.
    const Case cases[] = {
        {assignTargets::deskAddress(DeskTier::pad, 5, 0), "pad.5", "stripGain", true},
        {assignTargets::deskAddress(DeskTier::master, 0, 6), "master", "stripFader", true},
        {assignTargets::deskAddress(DeskTier::group, 12, 7), "group.12", "stripGain", true},
        {assignTargets::deskAddress(static_cast<DeskTier>(5), 1, 1), "", "stripEqHi", false},
        {assignTargets::tierButtonAddress(DeskTier::pad, 3, 2), "pad.3", "groupDown", true},
        {assignTargets::tierButtonAddress(DeskTier::group, 3, 1), "group.3", "solo", true},
        {assignTargets::tierButtonAddress(DeskTier::group, 3, 3), "", "", false},
        {assignTargets::tierButtonAddress(DeskTier::master, 0, 0), "", "", false},
        {assignTargets::deskSlotParamAddress(1, 2), "desk.1", "stripEqHiMid", true},
        {assignTargets::deskSlotParamAddress(32, 2), "", "", false},
        {assignTargets::deskSlotButtonAddress(32, 0), "", "", false},
        {assignTargets::deskSlotButtonAddress(31, 4), "desk.31", "", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.address.scope, c.scope) << c.address.toString();
        EXPECT_EQ(c.address.id, c.id) << c.address.toString();
        EXPECT_EQ(c.address.isValid(), c.valid) << c.address.toString();
    }
    // An empty scope and id could also belong to a stable address, so the kind is checked
    // separately.
    EXPECT_EQ(assignTargets::tierButtonAddress(DeskTier::master, 0, 0).kind, ControlAddressKind::none);
}

TEST(AssignAddresses, APadOffersItsSlotOnlyWhileTheSlotDrivesThatPad)
{
    // Without a controller there is no mapping to ask, and the answer is the slot itself, whatever
    // the pad number.
    EXPECT_EQ(assignTargets::describeDeskTarget(nullptr, 2, 10),
              ControlAddress::positional(ControlFamily::pad, 2));

    test::AssignRig rig;
    rig.registry.registerBuiltinControls();
    float v = 0.0f;
    // The pads can share one float because only their addresses matter here.
    for (int pad = 0; pad < 32; ++pad)
        rig.registry.registerControl(target(padScope(pad), "pad", v));
    ControlSurfaceBinder binder(rig.registry);
    // Moves the slots on by one bank of eight, so slot 2 drives pad 8 + 2 = 10. The map reaches
    // the registry through rebind.
    binder.setPadMapping(1, 0);
    binder.rebind();
    const auto slot2 = ControlAddress::positional(ControlFamily::pad, 2);
    ASSERT_EQ(rig.registry.stableTargetFor(slot2), ControlAddress::stable("pad.10", "pad"));
    EXPECT_EQ(assignTargets::describeDeskTarget(&rig.controller, 2, 10), slot2) << "follows bank changes";
    EXPECT_EQ(assignTargets::describeDeskTarget(&rig.controller, 2, 2),
              ControlAddress::stable("pad.2", "pad"))
        << "a pad of another bank keeps its own trigger";
}
} // namespace
} // namespace ovra
