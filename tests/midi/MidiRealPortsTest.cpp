#include "midi/MidiRouter.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <chrono>
#include <thread>

// The same scenarios as with the scripted devices, on the system's own MIDI ports: a virtual
// output of this process lists as an input device, a virtual input as an output device. Only
// where the ALSA sequencer exists (containers usually lack it).
namespace
{
bool haveSequencer()
{
    return juce::File("/dev/snd/seq").exists();
}

juce::String identifierNamed(const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
{
    for (const auto& device : devices)
        if (device.name.contains(name))
            return device.identifier;
    return {};
}

struct ReceivedClocks final : juce::MidiInputCallback
{
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        if (message.isMidiClock())
            clocks.fetch_add(1);
    }
    std::atomic<int> clocks{0};
};
} // namespace

TEST(MidiRealPorts, AVirtualControllerTakesASlotAndPlaysAPad)
{
    if (!haveSequencer())
        GTEST_SKIP() << "no /dev/snd/seq: the ALSA sequencer is missing";
    auto controller = juce::MidiOutput::createNewDevice("Ovra Test Controller");
    ASSERT_NE(controller, nullptr);
    ovra::MidiRouter router;
    router.prepare(256, 48000.0);
    auto& devices = router.getDeviceManager();
    devices.refreshDevices();
    int slot = -1;
    for (const auto& record : devices.getDevices())
        if (record.name.contains("Ovra Test Controller") && record.enabled)
            slot = record.slot;
    ASSERT_GE(slot, 1);
    EXPECT_TRUE(devices.isSlotOpen(slot));

    controller->sendMessageNow(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(127)));
    bool played = false;
    const juce::MidiBuffer none;
    // Blocks at about the pace of an audio device, until the note came through the sequencer
    // or a minute passed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!played && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto intents = router.process(none, 256);
        for (size_t i = 0; i < intents.count; ++i)
            played = played || (intents.data[i].pad == 0 && intents.data[i].noteOn);
    }
    EXPECT_TRUE(played);

    controller.reset();
    devices.refreshDevices();
    EXPECT_FALSE(devices.isSlotOpen(slot)) << "the vanished device freed its slot";
    devices.closeAllDevices();
}

TEST(MidiRealPorts, TheDeviceOutputDeliversItsClockToAVirtualSink)
{
    if (!haveSequencer())
        GTEST_SKIP() << "no /dev/snd/seq: the ALSA sequencer is missing";
    ReceivedClocks received;
    auto sink = juce::MidiInput::createNewDevice("Ovra Test Sink", &received);
    ASSERT_NE(sink, nullptr);
    sink->start();
    const auto identifier = identifierNamed(juce::MidiOutput::getAvailableDevices(), "Ovra Test Sink");
    ASSERT_TRUE(identifier.isNotEmpty());

    ovra::StandaloneDeviceMidiOutputPort port;
    port.prepare(48000.0, 512);
    ASSERT_TRUE(port.openDevice(identifier)) << port.getLastError();
    for (int block = 0; block < 10; ++block)
    {
        port.send(100, 0xF8, 0, 0, false);
        port.flushPendingNoteOffs(512);
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // blocks at about an audio device's pace
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received.clocks.load() < 10 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(received.clocks.load(), 10);
    port.close();
    sink->stop();
}
