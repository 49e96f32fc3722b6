#include "controls/ControlRegistry.h"

#include <gtest/gtest.h>

using ovra::ControlAddress;
using ovra::ControlRegistry;

TEST(ControlRegistry, AddressesKeepTheirIdsAndResolveToWhatIsRegistered)
{
    ControlRegistry registry;
    const auto cutoff = registry.intern({"pad", "p1.cutoff"});
    EXPECT_EQ(registry.intern({"pad", "p1.cutoff"}), cutoff);
    EXPECT_NE(registry.intern({"pad", "p2.cutoff"}), cutoff);
    EXPECT_EQ(registry.intern({"", "x"}), ovra::invalidControlAddressId);
    EXPECT_EQ(registry.intern({"pad", ""}), ovra::invalidControlAddressId);
    EXPECT_EQ(registry.resolve(cutoff), nullptr) << "an interned address is not a control yet";

    float stored = 0.25f;
    const auto id = registry.registerControl(
        {{"pad", "p1.cutoff"}, "Cutoff", [&] { return stored; }, [&](float v) { stored = v; }});
    EXPECT_EQ(id, cutoff) << "a control registered later keeps the address's id";
    const auto* descriptor = registry.resolve(ControlAddress{"pad", "p1.cutoff"});
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor, registry.resolve(cutoff));
    EXPECT_TRUE(descriptor->canBeDriven());
    descriptor->setValue(0.75f);
    EXPECT_EQ(descriptor->getValue(), 0.75f);
    EXPECT_EQ(registry.addressOf(cutoff), (ControlAddress{"pad", "p1.cutoff"}));

    EXPECT_TRUE(registry.unregisterControl({"pad", "p1.cutoff"}));
    EXPECT_FALSE(registry.unregisterControl({"pad", "p1.cutoff"}));
    EXPECT_EQ(registry.resolve(cutoff), nullptr);
    EXPECT_EQ(registry.size(), 0);
}
