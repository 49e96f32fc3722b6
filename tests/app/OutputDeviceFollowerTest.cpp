/*
 * Drives the output follower against a fake device type whose list and default the tests change at
 * will, so no sound hardware is needed. Each test builds a rig first, with the manager already
 * open and the stored choice already written, and then a follower on the rig's manager and
 * settings. Changes go in through the rig, which delivers the queued messages, and a direct call
 * of sync() stands in for the periodic rescan. The results are read back from the manager's setup
 * and from the stored choice, which is empty while the default is followed.
 */
#include "app/OutputDeviceFollower.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestOutputDeviceType.h"

#include <gtest/gtest.h>

namespace
{
using ovra::test::TestOutputDeviceSpec;
using ovra::test::TestOutputDeviceType;

const TestOutputDeviceSpec speakers{"Speakers", 2};
const TestOutputDeviceSpec headphones{"Headphones", 2};
const TestOutputDeviceSpec usb{"USB Interface", 8};

// A device manager whose only type is the test type, opened on `initial`, and a settings store
// in a temporary folder.
struct FollowerRig
{
    explicit FollowerRig(std::vector<TestOutputDeviceSpec> devices, int defaultIndex,
                         const juce::String& initial, const juce::String& selected = {})
        : type(new TestOutputDeviceType("Test", std::move(devices), defaultIndex))
        , settings(temp.file("daw-Ovra.settings"))
    {
        // The stored choice has to be in place before the manager opens and before a test makes
        // its follower, which acts on it as soon as it is constructed.
        settings.load();
        if (selected.isNotEmpty())
            settings.set(ovra::ids::selectedOutputDevice, selected);
        // The manager owns the type from here on; the raw pointer kept in the rig only reaches it
        // later and is good for as long as the manager lives.
        manager.addAudioDeviceType(std::unique_ptr<juce::AudioIODeviceType>(type));
        manager.initialise(0, 2, nullptr, false, initial);
        ovra::test::deliverQueuedMessages();
    }

    juce::String current() { return manager.getAudioDeviceSetup().outputDeviceName; }
    juce::String selected() { return settings.get(ovra::ids::selectedOutputDevice).toString(); }

    void pick(const juce::String& name)
    {
        auto setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = name;
        manager.setAudioDeviceSetup(setup, true);
        // The manager announces a new setup asynchronously. Without this delivery a test would
        // read the stored choice before the follower had heard of the pick.
        ovra::test::deliverQueuedMessages();
    }

    void changeDevices(std::vector<TestOutputDeviceSpec> devices, int defaultIndex)
    {
        type->setDevices(std::move(devices), defaultIndex);
        ovra::test::deliverQueuedMessages();
    }

    // The order matters: the settings file lies in this folder, so the folder is made before the
    // store and removed after it.
    ovra::test::TempFolder temp;
    TestOutputDeviceType* type;
    juce::AudioDeviceManager manager;
    ovra::SettingsStore settings;
};

TEST(OutputDeviceFollower, WithNoChoiceFollowsTheSystemDefault)
{
    FollowerRig rig({speakers, headphones}, 0, "Headphones");
    ovra::app::OutputDeviceFollower follower(rig.manager, rig.settings);
    EXPECT_EQ(rig.current(), "Speakers"); // the first look goes to the default
    rig.changeDevices({speakers, headphones}, 1);
    follower.sync(); // as the rescan does
    EXPECT_EQ(rig.current(), "Headphones");
    // Going from Speakers to Headphones was the follower's own move, so it must not be stored as a
    // choice; otherwise the next change of default would be ignored.
    EXPECT_EQ(rig.selected(), "");
}

TEST(OutputDeviceFollower, RemembersAPickedDeviceUnlessItIsTheDefault)
{
    FollowerRig rig({speakers, headphones, usb}, 0, "Speakers");
    ovra::app::OutputDeviceFollower follower(rig.manager, rig.settings);
    rig.pick("Speakers");
    EXPECT_EQ(rig.selected(), "");
    rig.pick("USB Interface");
    EXPECT_EQ(rig.selected(), "USB Interface");
    EXPECT_EQ(rig.current(), "USB Interface");
}

TEST(OutputDeviceFollower, ReturnsToTheChosenDeviceWhenItIsPluggedInAgain)
{
    FollowerRig rig({speakers, usb}, 0, "USB Interface", "USB Interface");
    ovra::app::OutputDeviceFollower follower(rig.manager, rig.settings);
    EXPECT_EQ(rig.current(), "USB Interface");

    rig.changeDevices({speakers}, 0); // unplugged
    follower.sync();
    // The choice must outlive the absence of its device, since it is all that leads back to it
    // below.
    EXPECT_EQ(rig.selected(), "USB Interface");

    rig.changeDevices({speakers, usb}, 0); // plugged in again
    follower.sync();
    EXPECT_EQ(rig.current(), "USB Interface");
    EXPECT_EQ(rig.selected(), "USB Interface");
}

TEST(OutputDeviceFollower, ADeviceThatFailsToOpenIsNotRetriedWhileTheListStays)
{
    auto broken = usb;
    broken.openError = "busy";
    FollowerRig rig({speakers, broken}, 0, "Speakers", "USB Interface");
    ovra::app::OutputDeviceFollower follower(rig.manager, rig.settings);
    ovra::test::deliverQueuedMessages();
    // Taken after the follower's first look, so the five further looks at an unchanged list must
    // add nothing to it, whatever the count was.
    const int opensAfterFirstTry = rig.type->record()->opens.load();
    for (int i = 0; i < 5; ++i)
        follower.sync();
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(rig.type->record()->opens.load(), opensAfterFirstTry);
    EXPECT_EQ(rig.selected(), "USB Interface");
}

TEST(OutputDeviceFollower, NoDevicesMeansNoAction)
{
    FollowerRig rig({}, 0, {});
    ovra::app::OutputDeviceFollower follower(rig.manager, rig.settings);
    follower.sync();
    EXPECT_EQ(rig.selected(), "");
    EXPECT_EQ(rig.manager.getCurrentAudioDevice(), nullptr);
}

// A sound server that dies stops the device on its own thread; the follower, on the message
// thread, opens it again once it is listed, without storing anything.
TEST(OutputDeviceFollower, ADeviceStoppedBehindItsBackIsOpenedAgain)
{
    FollowerRig rig({speakers}, 0, "Speakers");
    ovra::app::OutputDeviceFollower follower(rig.manager, rig.settings);
    juce::AudioSourcePlayer silence;
    rig.manager.addAudioCallback(&silence);
    auto* device = rig.manager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->isPlaying());

    std::thread server([device] { device->stop(); });
    // Joined before the look, so sync() meets a device that has already stopped and the two
    // threads never touch it together.
    server.join();
    follower.sync(); // still listed: opened again at once
    ASSERT_NE(rig.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(rig.manager.getCurrentAudioDevice()->isPlaying());

    // Fetched afresh, because opening again may have replaced the device object the earlier
    // pointer named.
    device = rig.manager.getCurrentAudioDevice();
    std::thread again([device] { device->stop(); });
    again.join();
    rig.changeDevices({}, 0); // the server is gone from the list
    // This look sees the empty list, so the second round covers a device that vanishes and
    // returns, where the first covered one that stayed listed.
    follower.sync();
    rig.changeDevices({speakers}, 0); // back
    follower.sync();

    ASSERT_NE(rig.manager.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(rig.manager.getCurrentAudioDevice()->isPlaying());
    EXPECT_EQ(rig.current(), "Speakers");
    EXPECT_EQ(rig.selected(), "");
    // The player is a local made after the rig and is destroyed before it, so the manager must let
    // go of it first.
    rig.manager.removeAudioCallback(&silence);
}
} // namespace
