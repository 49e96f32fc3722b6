// A plug-in with no editor at all, as a host holds it most of the time: bindings learned from the
// host's MIDI drive their sound parameters and come back with the host's session.
#include "processor/PluginProcessor.h"

#include "controls/ControlRegistry.h"
#include "controls/assign/MidiAssignController.h"
#include "midi/BindingEngine.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "support/ScopedWrapperType.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ControlAddress;
using ovra::PluginProcessor;

// One host block carrying MIDI, then the binding engine's tick.
void hostBlock(PluginProcessor& processor, const juce::MidiMessage& message)
{
    juce::AudioBuffer<float> audio(2, 512);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent(message, 0);
    processor.processBlock(audio, midi);
    processor.getBindingEngine().timerCallback();
}

// Learns the next message of the host's input onto the target, as the assign mode does.
void learn(PluginProcessor& processor, const ControlAddress& target, const juce::MidiMessage& message)
{
    auto& assign = processor.getMidiAssignController();
    ASSERT_TRUE(assign.armTarget(target));
    hostBlock(processor, message);
    ASSERT_NE(assign.bindingSummary(target), "unbound") << target.toString();
}

float padVolume(PluginProcessor& processor, int pad)
{
    return processor.getPadManager().padParameters(pad).mirror().getFloat(ovra::PadMirrorField::volume);
}

struct WindowClosedRig
{
    WindowClosedRig() { processor.prepareToPlay(48000.0, 512); }
    ~WindowClosedRig() { processor.releaseResources(); }
    ovra::test::ScopedWrapperType vst3{juce::AudioProcessor::wrapperType_VST3};
    PluginProcessor processor;
};
} // namespace

// The host's session keeps the bindings learned from its input, with their routes: a host that
// restores the state into a fresh instance has them drive their targets again.
TEST(PluginProcessorWindowClosed, BindingsLearnedFromTheHostComeBackWithTheSession)
{
    const auto padLevel = ControlAddress::stable(ovra::padScope(3), "volume");
    juce::MemoryBlock state;
    {
        WindowClosedRig rig;
        learn(rig.processor, padLevel, juce::MidiMessage::controllerEvent(1, 22, 100));
        hostBlock(rig.processor, juce::MidiMessage::controllerEvent(1, 22, 0));
        EXPECT_FLOAT_EQ(padVolume(rig.processor, 3), 0.0f);
        rig.processor.getStateInformation(state);
    }
    WindowClosedRig reopened;
    reopened.processor.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(reopened.processor.getMidiAssignController().bindingSummary(padLevel), "CC 22");
    hostBlock(reopened.processor, juce::MidiMessage::controllerEvent(1, 22, 127));
    EXPECT_FLOAT_EQ(padVolume(reopened.processor, 3), 1.0f);

    // A state with no bindings takes the live ones away.
    juce::MemoryBlock bare;
    {
        WindowClosedRig fresh;
        fresh.processor.getStateInformation(bare);
    }
    reopened.processor.setStateInformation(bare.getData(), static_cast<int>(bare.getSize()));
    ovra::test::deliverQueuedMessages();
    EXPECT_EQ(reopened.processor.getMidiAssignController().bindingSummary(padLevel), "unbound");
}
