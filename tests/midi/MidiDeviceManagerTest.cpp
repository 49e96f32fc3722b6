/*
 * Scripted MIDI devices are plugged in and pulled out here to check how the device manager hands
 * out its slots and how a slot's collector places messages in a block. The rig and the backend
 * share one device list: a test edits the list, then refreshes or lets the watcher run, and reads
 * back the slots, the records and the freed-slot reports. One test follows a note further, from
 * the backend through the collector and the router to a pad event. The collector tests at the end
 * need no rig and push raw bytes with chosen times.
 */
#include "midi/MidiRouter.h"
#include "support/MessagePump.h"
#include "support/ScriptedMidiDevices.h"

#include <gtest/gtest.h>

#include <thread>

using ovra::MidiDeviceManager;
using ovra::MidiRouter;
using ovra::test::ScriptedMidiInputBackend;

namespace
{
struct DeviceRig
{
    // The backend gets the same shared state the rig keeps, so the device list can still be edited
    // after the manager has taken the backend over.
    DeviceRig() { manager().setBackend(std::make_unique<ScriptedMidiInputBackend>(shared)); }
    MidiDeviceManager& manager() { return router.getDeviceManager(); }

    void plug(const juce::String& identifier, const juce::String& name)
    {
        // The backend works on this same list and a test may call it from a second thread, so the
        // list changes only under the lock.
        const std::lock_guard<std::mutex> lock(shared->lock);
        shared->devices.add({name, identifier});
    }
    void unplug(const juce::String& identifier)
    {
        const std::lock_guard<std::mutex> lock(shared->lock);
        // Walking from the end means a removal shifts only entries already looked at, so two
        // entries with the same identifier would both go.
        for (int i = shared->devices.size(); --i >= 0;)
            if (shared->devices[i].identifier == identifier)
                shared->devices.remove(i);
    }
    int slotOf(const juce::String& identifier)
    {
        for (const auto& record : manager().getDevices())
            if (record.identifier == identifier)
                return record.slot;
        // An unknown device and a record whose own slot is -1 give the same answer.
        return -1;
    }
    bool enabled(const juce::String& identifier)
    {
        for (const auto& record : manager().getDevices())
            if (record.identifier == identifier)
                return record.enabled;
        return false;
    }

    std::shared_ptr<ScriptedMidiInputBackend::Shared> shared =
        std::make_shared<ScriptedMidiInputBackend::Shared>();
    MidiRouter router;
};
} // namespace

TEST(MidiDeviceManager, SevenDevicesTakeSlotsOneToSevenAndTheEighthOverflowsOnce)
{
    DeviceRig rig;
    for (int i = 1; i <= 8; ++i)
        rig.plug("id" + juce::String(i), "Unit " + juce::String(i));
    std::vector<int> freed;
    // This replaces the callback the router had put there, and is set before opening so that a
    // report made while opening would be caught too.
    rig.manager().onSlotFreed = [&freed](int slot) { freed.push_back(slot); };
    rig.manager().openEnabledDevices();
    rig.manager().refreshDevices();
    rig.manager().refreshDevices();

    for (int i = 1; i <= 7; ++i)
    {
        EXPECT_EQ(rig.slotOf("id" + juce::String(i)), i);
        EXPECT_TRUE(rig.manager().isSlotOpen(i));
    }
    EXPECT_EQ(rig.slotOf("id8"), -1);
    // The eighth device is met when opening and again at both refreshes, yet it must be listed a
    // single time.
    EXPECT_EQ(rig.manager().getOverflowDevices(), juce::StringArray("id8"));
    const auto& host = rig.manager().getDevices().front();
    EXPECT_EQ(host.identifier, "ovra.host");
    EXPECT_EQ(host.name, "Host");
    EXPECT_TRUE(host.enabled);
    EXPECT_TRUE(freed.empty());
    rig.manager().closeAllDevices();
}

TEST(MidiDeviceManager, AnUnpluggedDeviceFreesItsSlotOnceAndReturnsToIt)
{
    DeviceRig rig;
    for (int i = 1; i <= 4; ++i)
        rig.plug("id" + juce::String(i), "Unit " + juce::String(i));
    std::vector<int> freed;
    rig.manager().onSlotFreed = [&freed](int slot) { freed.push_back(slot); };
    rig.manager().openEnabledDevices();
    ASSERT_EQ(rig.slotOf("id3"), 3);

    rig.unplug("id3");
    rig.manager().refreshDevices();
    // The second refresh finds the device still missing and must not report slot 3 again.
    rig.manager().refreshDevices();
    EXPECT_EQ(freed, std::vector<int>{3});
    EXPECT_FALSE(rig.enabled("id3"));
    EXPECT_FALSE(rig.manager().isSlotOpen(3));

    rig.plug("id9", "Unit 9"); // a new device does not take the absent one's slot
    rig.plug("id3", "Unit 3 renamed");
    rig.manager().refreshDevices();
    EXPECT_EQ(rig.slotOf("id3"), 3);
    // Slots 1, 2 and 4 are in use and 3 is held for id3, so the newcomer gets 5.
    EXPECT_EQ(rig.slotOf("id9"), 5);
    EXPECT_TRUE(rig.manager().isSlotOpen(3));
    // Index 0 is the Host record, so id3 sits at index 3; the new name shows that the old record
    // was updated.
    EXPECT_EQ(rig.manager().getDevices()[3].name, "Unit 3 renamed");

    rig.manager().closeAllDevices();
    EXPECT_FALSE(rig.manager().isSlotOpen(3));
    EXPECT_TRUE(rig.manager().getDevices().front().enabled) << "the Host record is never closed";
    rig.manager().openEnabledDevices();
    EXPECT_EQ(rig.slotOf("id9"), 5);
    EXPECT_TRUE(rig.manager().isSlotOpen(5));
    EXPECT_EQ(freed, std::vector<int>{3}) << "closing all reports nothing as freed";
    rig.manager().closeAllDevices();
}

// The list is looked at once a second, woken by the message loop itself (no timer thread): a
// device plugged in is found and one unplugged is let go with no one asking for a refresh.
TEST(MidiDeviceManager, TheWatcherFindsAPluggedDeviceAndLetsAnUnpluggedOneGoByItself)
{
    DeviceRig rig;
    rig.manager().openEnabledDevices();
    EXPECT_TRUE(rig.manager().watchesThroughTheMessageLoop());
    rig.plug("id1", "Unit 1");
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return rig.manager().isSlotOpen(1); }, 60.0))
        << "a plugged device was not found";
    rig.unplug("id1");
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return !rig.manager().isSlotOpen(1); }, 60.0))
        << "an unplugged device was not let go";
    rig.manager().closeAllDevices();
    EXPECT_FALSE(rig.manager().watchesThroughTheMessageLoop()) << "closed, it still watches";
}

TEST(MidiDeviceManager, ASoftwarePortThatRestartsUnderANewIdentifierKeepsItsSlot)
{
    DeviceRig rig;
    rig.plug("client-128:0", "Pad Unit");
    rig.plug("client-129:0", "Desk Controller");
    rig.manager().openEnabledDevices();
    ASSERT_EQ(rig.slotOf("client-129:0"), 2);
    rig.unplug("client-129:0");
    // This refresh lets the manager see the port gone before the same name comes back under
    // another identifier.
    rig.manager().refreshDevices();
    rig.plug("client-131:0", "Desk Controller");
    rig.manager().refreshDevices();
    EXPECT_EQ(rig.slotOf("client-131:0"), 2);
    // Host, Pad Unit and Desk Controller: the returning port took over its old record instead of
    // adding a fourth.
    EXPECT_EQ(rig.manager().getDevices().size(), 3u);
    rig.manager().closeAllDevices();
}

TEST(MidiDeviceManager, ADevicesNotesPlayThePadsAndItsGatePadEndsWhenItGoes)
{
    DeviceRig rig;
    for (int i = 1; i <= 3; ++i)
        rig.plug("id" + juce::String(i), "Unit " + juce::String(i));
    rig.router.prepare(256, 26040.0);
    rig.manager().openEnabledDevices();

    // The note comes from a thread of its own, as MIDI input does in JUCE; the join makes sure it
    // has been delivered before the block is processed.
    std::thread driver(
        [&rig]
        {
            EXPECT_TRUE(ScriptedMidiInputBackend::play(
                *rig.shared, "id3", juce::MidiMessage::noteOn(10, 38, static_cast<uint8_t>(127))));
        });
    driver.join(); // the message waits in the slot's collector now
    // The host input is empty, so the one event can only have come from a device slot.
    const auto on = rig.router.process({}, 256);
    ASSERT_EQ(on.count, 1u);
    EXPECT_EQ(on.data[0].pad, 2);
    EXPECT_TRUE(on.data[0].noteOn);

    int freedCalls = 0;
    // The router learns of a freed slot through its own callback, so the counting one must pass
    // the call on for the held pad to be released.
    auto routerCallback = rig.manager().onSlotFreed;
    rig.manager().onSlotFreed = [&](int slot)
    {
        ++freedCalls;
        routerCallback(slot);
    };
    rig.unplug("id3");
    rig.manager().refreshDevices();
    EXPECT_EQ(freedCalls, 1);
    // No note-off message was ever played: the release is made for the freed slot, on the same pad
    // 2 and at the very start of the block.
    const auto off = rig.router.process({}, 256);
    ASSERT_EQ(off.count, 1u);
    EXPECT_EQ(off.data[0].pad, 2);
    EXPECT_FALSE(off.data[0].noteOn);
    EXPECT_EQ(off.data[0].sampleOffset, 0);

    rig.plug("id3", "Unit 3");
    rig.manager().refreshDevices();
    EXPECT_EQ(rig.slotOf("id3"), 3);
    rig.manager().closeAllDevices();
}

// The router reads the clock once per block and hands that time to every slot's collector: a
// message lands where the given block times put it, whenever the call is made.
TEST(MidiSlotCollector, ABlockPlacesItsMessagesByTheStartTimeItIsGiven)
{
    ovra::MidiSlotCollector collector;
    collector.reset(48000.0);
    std::array<ovra::SlotEvent, 8> events{};
    // Block starts are in milliseconds and message times in seconds, so 1000.0 here and 1.0 below
    // are the same moment. This empty call also fixes the point from which the next block measures
    // its span.
    EXPECT_EQ(collector.removeNextBlockOfMessages(events.data(), 8, 512, 1000.0), 0) << "nothing came";
    const uint8_t clock = 0xF8;
    // 1/1024 s and 4/1024 s after the first block's start: 46.875 and 187.5 samples.
    collector.addMessage(&clock, 1, 1.0 + 1.0 / 1024.0);
    collector.addMessage(&clock, 1, 1.0 + 4.0 / 1024.0);
    // The next block starts 512 samples (10.667 ms) later: the span is the block itself.
    ASSERT_EQ(collector.removeNextBlockOfMessages(events.data(), 8, 512, 1000.0 + 512.0 / 48.0), 2);
    // Positions are cut down to whole samples, not rounded: 46.875 gives 46 and 187.5 gives 187.
    EXPECT_EQ(events[0].position, 46);
    EXPECT_EQ(events[1].position, 187);
    EXPECT_EQ(collector.removeNextBlockOfMessages(events.data(), 8, 512, 1000.0 + 1024.0 / 48.0), 0);
    EXPECT_EQ(collector.waiting(), 0);
}

TEST(MidiSlotCollector, MessagesKeepTheirSpacingInsideTheBlock)
{
    ovra::MidiSlotCollector collector;
    collector.reset(48000.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // at least: both come after the reset
    const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
    const uint8_t clock = 0xF8;
    collector.addMessage(&clock, 1, now - 0.010);
    collector.addMessage(&clock, 1, now - 0.005);
    std::array<ovra::SlotEvent, 8> events{};
    // About 20 ms (960 samples) went by, or more on a loaded machine: a block of a minute
    // still spans that time and takes them at their places, moved towards its end.
    ASSERT_EQ(collector.removeNextBlockOfMessages(events.data(), 8, 48000 * 60), 2);
    // The messages are 5 ms apart, which is 240 samples at 48000 Hz; the tolerance covers the
    // rounding of both positions.
    EXPECT_NEAR(events[1].position - events[0].position, 240, 2);
    // Counted from the block's start, a message 10 ms after the reset would sit near 480, so a
    // larger position shows the move towards the end.
    EXPECT_GT(events[0].position, 1000);

    // The ring is empty here and holds ringCapacity - 1 messages, so of ringCapacity + 4 offered,
    // 5 are dropped.
    for (int i = 0; i < ovra::MidiSlotCollector::ringCapacity + 4; ++i)
        collector.addMessage(&clock, 1, now);
    EXPECT_EQ(collector.dropped(), 5) << "one place stays free; the rest is counted";
    collector.discardAll();
    EXPECT_EQ(collector.waiting(), 0);
}
