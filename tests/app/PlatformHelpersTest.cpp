#include "app/PlatformProbes.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatformProbes, ThereIsNoPluginFactoryToHook)
{
    EXPECT_FALSE(ovra::platform::installAuv3BusNameHook(nullptr));
}

TEST(PlatformProbes, FourCharCodesArePaddedWithBlanks)
{
    EXPECT_EQ(ovra::fourCharCodeFromString("aufx"), 0x61756678u);
    EXPECT_EQ(ovra::fourCharCodeFromString(" ab "), 0x61622020u);
    EXPECT_TRUE(ovra::loadAudioUnitIcon("AudioUnit", "AudioUnit:Effects/aufx,abcd,Manu", 64).isNull());
}
} // namespace
