#include "app/NativeKeyboardHelper.h"
#include "app/PlatformProbes.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST(NativeKeyboardHelper, TheKeyTableIsOneToOneAndBounded)
{
    std::set<int> codes;
    for (unsigned key = 0; key < 67; ++key)
        codes.insert(ovra::macKeyCodeForKeyIndex(key));
    EXPECT_EQ(codes.size(), 67u);
    EXPECT_EQ(ovra::macKeyCodeForKeyIndex(0), 6);
    EXPECT_EQ(ovra::macKeyCodeForKeyIndex(66), 60);
    EXPECT_EQ(ovra::macKeyCodeForKeyIndex(67), -1);
    EXPECT_FALSE(ovra::keyboardKeyIsDown(67));
    EXPECT_FALSE(ovra::keyboardKeyIsDown(-1));
}

TEST(NativeKeyboardHelper, KeyCapsNameTheKeysThatHaveAFixedName)
{
    struct Case
    {
        int key;
        juce::String label;
    };
    const Case cases[] = {{0, "Z"},       {29, ";"},  {39, "0"},  {42, "Space"}, {43, "Enter"},
                          {44, "Esc"},    {46, "Del"}, {47, ""},  {48, juce::String::fromUTF8("\xe2\x86\x90")},
                          {63, ""},       {67, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ovra::keyCapLabelForKeyIndex(c.key), c.label) << c.key;
}

TEST(NativeKeyboardHelper, NoReportsWithoutKeysAndNoneAfterRemoval)
{
    int reports = 0;
    NativeKeyboardHelper::installNativeKeyMonitor([&](PhysicalKey, bool) { ++reports; });
    for (int i = 0; i < 5; ++i)
    {
        ovra::test::deliverQueuedMessages();
        juce::Thread::sleep(6);
    }
    NativeKeyboardHelper::removeNativeKeyMonitor();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(reports, 0);
}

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
