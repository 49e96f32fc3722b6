/*
 * Follows positional addresses (a family and a slot number) through the map the binder keeps in a
 * ControlRegistry to stable scope/id targets. The first test changes the pad bank and compares
 * target texts and the number of pairs; it registers no controls, so it works on the map alone.
 * The second attaches the binder to three mode managers and counts their listeners and the
 * registry's notices of a changed map.
 */
#include "controls/ControlSurfaceBinder.h"

#include <gtest/gtest.h>

using ovra::ControlAddress;
using ovra::ControlFamily;
using ovra::ControlRegistry;
using ovra::ControlSurfaceBinder;

namespace
{
struct MapChanges : ControlRegistry::Listener
{
    void controlRegistered(const ControlAddress&) override {}
    void controlUnregistered(const ControlAddress&) override {}
    void positionalTargetsChanged() override { ++count; }
    int count = 0;
};

// A fader-mode source that sets its mode and tells its listeners, as the performance model does.
struct FaderModeSource : ovra::frontpanel::PerformanceModeState
{
    void announce(int mode)
    {
        mMode = mode;
        notifyModeChanged(mode);
    }
};

ControlAddress padSlot(int slot)
{
    return ControlAddress::positional(ControlFamily::pad, slot);
}
} // namespace

TEST(ControlSurfaceBinder, PadsFollowTheBankUnlessAbsolute)
{
    ControlRegistry registry;
    ControlSurfaceBinder binder(registry);
    binder.rebind();

    // In bank mode a pad is bank * 8 + slot, so bank 2, slot 3 gives 2 * 8 + 3 = 19; in absolute
    // mode the slot is the pad. Bank 4 would start at pad 32 and yields no targets, so the eight
    // pad pairs drop out: 51 - 8 = 43.
    const struct
    {
        int bank;
        int absolute;
        int slot;
        const char* target;
        size_t pairs;
    } cases[] = {
        {2, 0, 3, "pad.19/pad", 51}, {2, 1, 3, "pad.3/pad", 51}, {0, 0, 7, "pad.7/pad", 51},
        {3, 0, 0, "pad.24/pad", 51}, {4, 0, 3, "<invalid>", 43}, {4, 1, 5, "pad.5/pad", 51},
    };
    for (const auto& c : cases)
    {
        // There is no rebind() in the loop: setPadMapping has to bring the map up to date by
        // itself.
        binder.setPadMapping(c.bank, c.absolute);
        EXPECT_EQ(registry.stableTargetFor(padSlot(c.slot)).toString(), c.target)
            << c.bank << "/" << c.absolute;
        EXPECT_EQ(binder.positionalPairs().size(), c.pairs);
    }

    EXPECT_EQ(registry.stableTargetFor(ControlAddress::positional(ControlFamily::fader, 7)).toString(),
              "app/fader7");
    EXPECT_EQ(registry.stableTargetFor(ControlAddress::positional(ControlFamily::transport, 1)).toString(),
              "app/runStop");
    // Both ends of the long runs are listed to pin their offsets: slot 9 + n is digit n, slot 20 +
    // n is prog n.
    const std::pair<int, const char*> buttons[] = {
        {0, "app/bank"},         {4, "app/menuSample"}, {8, "app/navEnter"},
        {9, "app/numpad0"},      {18, "app/numpad9"},   {19, "app/mode"},
        {20, "app/songSegment"}, {21, "app/prog1"},     {28, "app/prog8"}};
    for (const auto& [slot, target] : buttons)
        EXPECT_EQ(
            registry.stableTargetFor(ControlAddress::positional(ControlFamily::button, slot)).toString(),
            target);
    EXPECT_EQ(registry.stableTargetFor(ControlAddress::positional(ControlFamily::knob, 2)).toString(),
              "app/sampleGain");
    EXPECT_EQ(registry.resolve(padSlot(0)), nullptr) << "an unregistered target resolves to nothing";
}

TEST(ControlSurfaceBinder, ModeChangesRebindWithoutNoticesAndAttachingTwiceListensOnce)
{
    ControlRegistry registry;
    MapChanges changes;
    registry.addListener(&changes);
    FaderModeSource performance;
    ovra::frontpanel::MenuNavigationManager menus;
    ovra::frontpanel::ScreenModeManager screen;
    performance.announce(3);
    {
        // The binder sits in its own block so that the managers outlive it and their listener
        // counts can be read after its destructor.
        ControlSurfaceBinder binder(registry);
        binder.attach(&performance, &menus, &screen);
        binder.attach(&performance, &menus, &screen);
        EXPECT_EQ(performance.listenerCount(), 1u);
        EXPECT_EQ(menus.listenerCount(), 1u);
        EXPECT_EQ(screen.listenerCount(), 1u);
        EXPECT_EQ(changes.count, 1) << "the first map only";

        // 3 repeats the mode announced before the binder existed, 5 is a new one; neither may
        // touch the map.
        performance.announce(3);
        performance.announce(5);
        menus.openMenu(ovra::frontpanel::MenuNavigationManager::diskMenu);
        screen.toggleMode();
        EXPECT_EQ(changes.count, 1) << "the map does not depend on the modes";

        // Bank 1 moves the pads and sends one notice. The same pair again leaves the map as it
        // was, so the count stays at 2.
        binder.setPadMapping(1, 0);
        EXPECT_EQ(changes.count, 2);
        binder.setPadMapping(1, 0);
        EXPECT_EQ(changes.count, 2);
    }
    EXPECT_EQ(performance.listenerCount(), 0u) << "the binder leaves the managers when it goes";
    EXPECT_EQ(menus.listenerCount(), 0u);
    EXPECT_EQ(screen.listenerCount(), 0u);
}
