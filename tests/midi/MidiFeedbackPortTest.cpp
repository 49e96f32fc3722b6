/*
 * Changed control values are sent back to a controller as MIDI, and these tests check which
 * messages go out, in what form and how many at a time. A test binds a control in the router's
 * table, changes the float behind it and calls refresh, which compares values with what the
 * controller already knows and sends the differences to a scripted port. The rig's sent() then
 * hands over the bytes and empties the port's list, so each check sees only what is new.
 */
#include "midi/MidiFeedbackPort.h"
#include "controls/ControlRegistry.h"
#include "midi/MidiRouter.h"
#include "support/ScriptedMidiDevices.h"
#include "support/TestControlTargets.h"

#include <gtest/gtest.h>

#include <array>

using ovra::BindingClass;
using ovra::BindingFlags;
using ovra::BindingMode;
using ovra::CompiledBindingTable;
using ovra::ControlAddress;
using ovra::RelativeEncoding;

namespace
{
// The registered controls read the values array in place, so a rig must stay where it was built.
// The feedback object refers to the router, registry and port and is therefore declared after
// them.
struct FeedbackRig
{
    FeedbackRig()
    {
        for (size_t i = 0; i < values.size(); ++i)
            registry.registerControl(
                ovra::test::testTargetOn(values[i], "app", "fader" + juce::String(static_cast<int>(i))));
        port.manualDrain = true;
        port.prepare(26040.0, 512);
        port.openDevice("scripted");
    }
    ~FeedbackRig() { port.close(); }

    void bind(int control, BindingClass bindingClass, int channel, int number, BindingMode mode,
              uint8_t flags = 0)
    {
        const auto id =
            registry.internAddress(ControlAddress::stable("app", "fader" + juce::String(control)));
        ovra::MidiRouter::TableEdit edit;
        edit.bindings.push_back(
            {0, static_cast<uint8_t>(bindingClass), channel, number,
             CompiledBindingTable::packEntry(id, mode, RelativeEncoding::twosComplement, flags)});
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(router.editTable(edit));
    }

    std::vector<std::vector<uint8_t>> sent()
    {
        std::vector<std::vector<uint8_t>> messages;
        for (const auto& message : port.sent())
            messages.push_back(message.bytes);
        port.clearSent();
        return messages;
    }

    std::array<float, 24> values{};
    ovra::ControlRegistry registry;
    ovra::MidiRouter router;
    ovra::test::ScriptedDeviceMidiOutputPort port;
    ovra::MidiFeedbackPort feedback{router, registry, port};
};
} // namespace

TEST(MidiFeedbackPort, AChangedValueIsSentOnceAndAReceivedOneNotAtAll)
{
    FeedbackRig rig;
    rig.bind(0, BindingClass::controlChange, 2, 7, BindingMode::absolute7Bit);
    rig.values[0] = 0.5f;
    EXPECT_EQ(rig.feedback.refresh(), 1);
    // Channel 2 gives the status byte 0xB0 + 1, and 0.5 of 127 is 63.5, which rounds up to 64.
    EXPECT_EQ(rig.sent(), (std::vector<std::vector<uint8_t>>{{0xB1, 7, 64}}));
    EXPECT_EQ(rig.feedback.refresh(), 0) << "unchanged values send nothing";

    rig.values[0] = 0.25f;
    // This records 0.25 as known to the controller, so refresh finds no difference; without it the
    // change would go out like the one above.
    rig.feedback.noteValue(rig.registry.internAddress(ControlAddress::stable("app", "fader0")), 0.25f);
    EXPECT_EQ(rig.feedback.refresh(), 0) << "a value that came from the controller is not sent back";
}

TEST(MidiFeedbackPort, TwentyChangesShareTheBudgetRoundRobin)
{
    FeedbackRig rig;
    for (int i = 0; i < 20; ++i)
    {
        rig.bind(i, BindingClass::controlChange, 1, i, BindingMode::absolute7Bit);
        rig.values[static_cast<size_t>(i)] = 1.0f;
    }
    EXPECT_EQ(rig.feedback.refresh(), 11);
    // One refresh may send 11 messages here, so 20 - 11 = 9 wait for the next. The total of 20 at
    // the end shows that none was lost or sent twice.
    EXPECT_EQ(rig.feedback.deferredCount(), 9);
    EXPECT_EQ(rig.feedback.refresh(), 9);
    EXPECT_EQ(rig.feedback.refresh(), 0);
    EXPECT_EQ(rig.feedback.sentCount(), 20);
}

TEST(MidiFeedbackPort, FourteenBitAndInvertedBindingsSendTheirOwnForms)
{
    FeedbackRig rig;
    rig.bind(0, BindingClass::controlChange, 1, 1, BindingMode::absolute14Bit);
    // The low half of a 14-bit controller goes out on the number 32 above the high half, here 33
    // for 1.
    rig.bind(0, BindingClass::controlChange, 1, 33, BindingMode::absolute14Bit, BindingFlags::isLsbHalf);
    rig.bind(1, BindingClass::controlChange, 1, 2, BindingMode::absolute7Bit, BindingFlags::invert);
    rig.values[0] = 0.5f;
    rig.values[1] = 0.0f;
    rig.feedback.refresh();
    // 0.5 of 16383 is 8191.5, which rounds to 8192: the high seven bits are 64 and the low seven
    // are 0. The inverted control at 0.0 sends 127.
    const int value14 = static_cast<int>(std::lround(0.5f * 16383.0f));
    EXPECT_EQ(rig.sent(), (std::vector<std::vector<uint8_t>>{{0xB0, 1, static_cast<uint8_t>(value14 >> 7)},
                                                             {0xB0, 33, static_cast<uint8_t>(value14 & 0x7F)},
                                                             {0xB0, 2, 127}}));
}

TEST(MidiFeedbackPort, LitButtonsAreReservedAndGoDarkWhenUnbound)
{
    FeedbackRig rig;
    // The rig registers its controls alike, so the kind is changed in the registered descriptor
    // itself, before the first refresh looks at it.
    const_cast<ovra::ControlDescriptor*>(rig.registry.find(ControlAddress::stable("app", "fader3")))->kind =
        ovra::ControlKind::trigger;
    rig.feedback.lightButtons = true;
    rig.bind(3, BindingClass::note, 10, 36, BindingMode::trigger);
    rig.feedback.refresh();
    // The control's value was never raised, so the 127 says that the button is bound, not that it
    // is on. Channel 10 gives the status byte 0x99.
    EXPECT_EQ(rig.sent(), (std::vector<std::vector<uint8_t>>{{0x99, 36, 127}}));
    EXPECT_TRUE(rig.port.isReservedNote(10, 36));

    ovra::MidiRouter::TableEdit unbind;
    // An entry of 0 means unbound; the location is the one bound above, with class 0 being the
    // note class.
    unbind.bindings.push_back({0, 0, 10, 36, 0});
    ASSERT_TRUE(rig.router.editTable(unbind));
    rig.feedback.refresh();
    EXPECT_EQ(rig.sent(), (std::vector<std::vector<uint8_t>>{{0x99, 36, 0}}));
    EXPECT_FALSE(rig.port.isReservedNote(10, 36));
}
