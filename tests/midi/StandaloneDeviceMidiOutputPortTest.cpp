#include "midi/StandaloneDeviceMidiOutputPort.h"

#include <gtest/gtest.h>

using ovra::StandaloneDeviceMidiOutputPort;

// No MIDI hardware exists where the tests run: these cover the port without a device.

TEST(StandaloneDeviceMidiOutputPort, AClosedPortRefusesEveryMessage)
{
    StandaloneDeviceMidiOutputPort port;
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.deviceIdentifier.isEmpty());
    port.prepare(512, 0.0);
    EXPECT_FALSE(port.send(0, 0x90, 36, 100, false));
    EXPECT_FALSE(port.sendUntimed(0xFC, 0, 0));
    port.onPadEvent({0, 3, 1.0f, true, 0.0f});
    port.flushPendingNoteOffs(64);
    port.sendAllNotesOff();
    EXPECT_EQ(port.heldNoteCount(), 0) << "all notes off forgets what the closed port held";
    EXPECT_EQ(port.droppedMessages(), 0) << "refused is not queued, so nothing is dropped either";
    port.close();
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(StandaloneDeviceMidiOutputPort, ADeviceThatCannotBeOpenedLeavesThePortClosedWithAReason)
{
    struct Case
    {
        const char* identifier;
        const char* reasonContains;
    };
    for (const auto& c : {Case{"no-such-midi-device", "\"no-such-midi-device\" could not be opened"},
                          Case{"", "No MIDI output device was chosen."}})
    {
        StandaloneDeviceMidiOutputPort port;
        EXPECT_FALSE(port.openDevice(c.identifier)) << c.identifier;
        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(port.deviceIdentifier.isEmpty());
        EXPECT_TRUE(port.getLastError().contains(c.reasonContains)) << port.getLastError();
        EXPECT_FALSE(port.send(0, 0x90, 36, 100, false)) << "still nothing is sent";
        EXPECT_FALSE(port.openDevice(c.identifier)) << "a second try fails the same way";
    }
}
