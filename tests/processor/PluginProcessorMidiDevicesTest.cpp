/*
 * Plays messages on a scripted controller from a separate thread and looks for their effect after
 * the next processBlock call. One test follows a note to a pad's sound and to the block's MIDI
 * output. The other arms learning, moves a controller, compares the saved mapping file byte for
 * byte and then drives the control through the new binding. Both use a rig that owns the
 * processor, the audio buffer and the scripted device list. The learning test also ticks the
 * binding engine by hand, because it stops that engine's timer.
 */
#include "processor/PluginProcessor.h"

#include "controls/ControlRegistry.h"
#include "midi/BindingEngine.h"
#include "midi/MidiLearnController.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "support/ScriptedMidiDevices.h"
#include "support/TestControlTargets.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using ovra::PluginProcessor;
using ovra::test::ScriptedMidiInputBackend;

namespace
{
// The engine's own rate, so no output converter retimes the note or delays its sound into a later
// block.
constexpr double engineRate = 26040.0;

// The member order matters: shared is declared before processor, so the processor and the backend
// it holds are destroyed while the device list still exists.
struct ControllerRig
{
    explicit ControllerRig(const juce::String& name)
        : deviceName(name)
    {
        {
            // The inner scope releases the lock before the backend is installed and the devices
            // are opened, so none of that runs with it held.
            const std::lock_guard<std::mutex> lock(shared->lock);
            shared->devices.add({name, "ctl-1"});
        }
        auto& devices = processor.getMidiRouter().getDeviceManager();
        // The device is already listed and the backend must be in place before openEnabledDevices,
        // which otherwise would not find the scripted unit.
        devices.setBackend(std::make_unique<ScriptedMidiInputBackend>(shared));
        processor.prepareToPlay(engineRate, 256);
        devices.openEnabledDevices();
    }
    // A destructor's body runs before its members are destroyed, so the devices close while the
    // processor is still whole.
    ~ControllerRig() { processor.getMidiRouter().getDeviceManager().closeAllDevices(); }

    void play(const juce::MidiMessage& message)
    {
        // The message arrives on a thread other than the one running the blocks. Joining means it
        // has been delivered when play returns, so a following block() cannot run ahead of it.
        std::thread driver([this, message] { ScriptedMidiInputBackend::play(*shared, "ctl-1", message); });
        driver.join();
    }

    // One audio block; returns the MIDI the processor wrote.
    juce::MidiBuffer block()
    {
        juce::MidiBuffer midi;
        // Without the clear, the last block's output would be passed in as this block's input.
        audio.clear();
        processor.processBlock(audio, midi);
        return midi;
    }

    juce::AudioBuffer<float> audio{2, 256};
    juce::String deviceName;
    std::shared_ptr<ScriptedMidiInputBackend::Shared> shared =
        std::make_shared<ScriptedMidiInputBackend::Shared>();
    PluginProcessor processor;
};
} // namespace

TEST(PluginProcessorMidiDevices, AControllersNotePlaysItsPadInTheNextBlock)
{
    ControllerRig rig("Pad Unit");
    ovra::test::giveConstantSound(rig.processor, 0, "sound:kick");
    // A block before the note proves the pad is silent until played, so a later peak comes from
    // the note.
    rig.block();
    EXPECT_EQ(ovra::test::peakOf(rig.audio, 0), 0.0f);
    rig.play(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(127)));
    const auto out = rig.block();
    EXPECT_EQ(ovra::test::positionsOf(out, 0x90).size(), 1u) << "pad 0 sounded and its note left the port";
    // A note that came in late for the block starts at its last sample, where the voice's
    // attack is still at zero: the sound is heard from there on.
    const float peakInNoteBlock = ovra::test::peakOf(rig.audio, 0);
    rig.block();
    EXPECT_GT(std::max(peakInNoteBlock, ovra::test::peakOf(rig.audio, 0)), 0.0f);
}

TEST(PluginProcessorMidiDevices, LearningAControllerSavesItsMapAndTheNextMoveDrivesTheControl)
{
    ControllerRig rig("Desk Controller");
    float value = 0.0f;
    auto& registry = rig.processor.getControlRegistry();
    registry.registerControl(ovra::test::testTargetOn(value, "app", "testLevel"));
    const auto target = ovra::ControlAddress::stable("app", "testLevel");
    auto& engine = rig.processor.getBindingEngine();
    // With the timer stopped, bindings are processed only at the explicit timerCallback calls, and
    // the checks do not depend on elapsed time.
    engine.stopTimer(); // the test ticks it

    ASSERT_TRUE(rig.processor.getMidiLearn().arm(target, 1));
    rig.play(juce::MidiMessage::controllerEvent(1, 13, 64));
    rig.block();
    engine.timerCallback();
    const auto entry =
        rig.processor.getMidiRouter().getTable().entryAt(1, ovra::BindingClass::controlChange, 1, 13);
    ASSERT_TRUE(ovra::CompiledBindingTable::isBound(entry));
    EXPECT_EQ(ovra::CompiledBindingTable::entryMode(entry), ovra::BindingMode::absolute7Bit);
    // 64 is the middle of the 7-bit range, so a learning message that reached the control would
    // move it off zero.
    EXPECT_FLOAT_EQ(value, 0.0f) << "the learning message drives nothing";

    const auto file = rig.processor.getMidiMappingStore().fileForDevice("Desk Controller");
    const char* const lines[] = {"{",
                                 "  \"v\": 1,",
                                 "  \"device\": \"Desk Controller\",",
                                 "  \"routes\": [],",
                                 "  \"bindings\": [",
                                 "    {",
                                 "      \"class\": \"controlChange\",",
                                 "      \"channel\": 1,",
                                 "      \"number\": 13,",
                                 "      \"mode\": \"absolute7Bit\",",
                                 "      \"relative\": \"twosComplement\",",
                                 "      \"flags\": [],",
                                 "      \"target\": {",
                                 "        \"kind\": \"stableIdentity\",",
                                 "        \"instanceId\": \"app\",",
                                 "        \"paramKey\": \"testLevel\"",
                                 "      }",
                                 "    }",
                                 "  ]",
                                 "}"};
    juce::StringArray expected;
    for (const char* line : lines)
        expected.add(line);
    // Raw bytes keep the line endings as saved. The text must use CRLF between lines and have none
    // after the closing brace, since joinIntoString puts separators only between entries.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString(), expected.joinIntoString("\r\n"));

    rig.play(juce::MidiMessage::controllerEvent(1, 13, 127));
    // The value gets at most two rounds of block and tick to arrive, and the loop stops early once
    // it has. 127 is the top of the 7-bit range, hence exactly 1.0.
    for (int tick = 0; tick < 2 && value != 1.0f; ++tick)
    {
        rig.block();
        engine.timerCallback();
    }
    EXPECT_FLOAT_EQ(value, 1.0f);
}
