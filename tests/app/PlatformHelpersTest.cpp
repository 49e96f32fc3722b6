#include "app/PlatformProbes.h"

#include <gtest/gtest.h>

namespace
{
TEST(PlatformProbes, BluetoothIsUnsupportedAndAnsweredAtOnce)
{
    int answers = 0;
    ovra::platform::BluetoothRadioState state = ovra::platform::BluetoothRadioState::unknown;
    ovra::platform::queryBluetoothRadioState([&](ovra::platform::BluetoothRadioState s) {
        ++answers;
        state = s;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(state, ovra::platform::BluetoothRadioState::unsupported);
    ovra::platform::queryBluetoothRadioState({});
    EXPECT_FALSE(ovra::platform::installAuv3BusNameHook(nullptr));
}

TEST(PlatformProbes, FourCharCodesArePaddedWithBlanks)
{
    EXPECT_EQ(ovra::fourCharCodeFromString("aufx"), 0x61756678u);
    EXPECT_EQ(ovra::fourCharCodeFromString(" ab "), 0x61622020u);
    EXPECT_TRUE(ovra::loadAudioUnitIcon("AudioUnit", "AudioUnit:Effects/aufx,abcd,Manu", 64).isNull());
}
} // namespace
