// A plug-in with no editor at all, as a host holds it most of the time: bindings learned from the
// host's MIDI drive their sound parameters and come back with the host's session.
#include "processor/PluginProcessor.h"

#include "controls/ControlRegistry.h"
#include "controls/assign/MidiAssignController.h"
#include "midi/BindingEngine.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"
#include "performance/PerformanceModeManager.h"
#include "support/FrameworksOwnThread.h"
#include "support/MessagePump.h"
#include "support/ScopedWrapperType.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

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

// Every control of the face and the desk that drives sound is a target of the processor: learned
// from the host's MIDI with no editor ever opened, each drives its sound.
TEST(PluginProcessorWindowClosed, TheFaceAndDeskControlsThatDriveSoundAreDrivenWithNoEditor)
{
    const auto cc = [](int number, int value) { return juce::MidiMessage::controllerEvent(1, number, value); };
    const auto note = [](int number) { return juce::MidiMessage::noteOn(1, number, static_cast<uint8_t>(100)); };
    const struct
    {
        const char* name;
        ControlAddress target;
        std::function<void(PluginProcessor&)> before;
        juce::MidiMessage learned;
        juce::MidiMessage moved;
        std::function<bool(PluginProcessor&)> done;
    } cases[] = {
        {"performance fader 1 in the mix mode", ControlAddress::stable("app", "fader0"),
         [](PluginProcessor& p) { p.getPerformanceMode().setFaderMode(2); }, cc(20, 100), cc(20, 0),
         [](PluginProcessor& p) { return padVolume(p, 0) < 0.01f; }},
        {"the mix volume knob", ControlAddress::stable("app", "mixVolume"), nullptr, cc(21, 100), cc(21, 0),
         [](PluginProcessor& p) { return p.getEngine().getMasterOutputGain() < 0.01f; }},
        {"the mode button", ControlAddress::stable("app", "mode"), nullptr, note(41), note(41),
         [](PluginProcessor& p) { return p.getPerformanceMode().getMode() != 0; }},
        {"the bank button", ControlAddress::stable("app", "bank"), nullptr, note(42), note(42),
         [](PluginProcessor& p) { return p.getPadManager().getActiveBank() != 0; }},
        {"a pad's mute on the desk", ControlAddress::stable(ovra::padScope(3), "mute"), nullptr, note(43), note(43),
         [](PluginProcessor& p) { return p.getSequencerState().isPadMuted(3); }},
        {"mixer strip 1's gain, the desk showing pad 6 there last",
         ControlAddress::stable("desk.0", "stripGain"),
         [](PluginProcessor& p)
         { p.getProjectState().getChildWithName(ovra::ids::metadata).setProperty(ovra::ids::deskSlots, "p5", nullptr); },
         cc(22, 100), cc(22, 0), [](PluginProcessor& p) { return padVolume(p, 5) < 0.01f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WindowClosedRig rig;
        if (c.before)
            c.before(rig.processor);
        ASSERT_NE(rig.processor.getControlRegistry().resolve(c.target), nullptr) << "registered with no editor";
        learn(rig.processor, c.target, c.learned);
        if (!c.done(rig.processor))
            hostBlock(rig.processor, c.moved);
        EXPECT_TRUE(c.done(rig.processor));
    }
}

namespace
{
// What the host hears of its parameters: each value with whether it came on the message thread.
struct HostParameterEar final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        const std::scoped_lock guard(lock);
        heard.push_back({index, value, juce::MessageManager::existsAndIsCurrentThread()});
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}

    struct Heard
    {
        int index;
        float value;
        bool onMessageThread;
    };
    std::optional<Heard> lastOf(int index)
    {
        const std::scoped_lock guard(lock);
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->index == index)
                return *it;
        return std::nullopt;
    }
    std::mutex lock;
    std::vector<Heard> heard;
};

float renderedLevel(PluginProcessor& processor)
{
    juce::AudioBuffer<float> audio(2, 512);
    float level = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        audio.clear();
        juce::MidiBuffer none;
        processor.processBlock(audio, none);
        level = std::max(level, audio.getRMSLevel(0, 0, 512));
    }
    return level;
}
} // namespace

// The master fader learned to a controller of the host's MIDI, no editor open (the framework's
// own thread runs the plug-in's messages): a move of the controller lowers the rendered level and
// reaches the host as a change of its "Master Volume" parameter, off the message thread (the
// framework's wrapper passes it with the next block); the host's own write of the parameter then
// moves the fader back.
TEST(PluginProcessorWindowClosed, AMidiMoveOfTheMasterFaderReachesTheHostWithNoEditor)
{
    WindowClosedRig rig;
    auto& processor = rig.processor;
    HostParameterEar ear;
    processor.addListener(&ear);
    ovra::test::giveConstantSound(processor, 0, "steady", 0.5f, 26040 * 4);
    const auto master = ControlAddress::stable("master", "stripFader");
    learn(processor, master, juce::MidiMessage::controllerEvent(1, 23, 64));
    processor.getEngine().triggerPad(0, 1.0f);
    const float before = renderedLevel(processor);
    ASSERT_GT(before, 0.01f);

    // The controller moves; the binding engine's tick runs where the framework runs it.
    juce::AudioBuffer<float> audio(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 23, 20), 0);
    processor.processBlock(audio, midi);
    ovra::test::runOnFrameworksOwnThread([&] { processor.getBindingEngine().timerCallback(); });
    const float after = renderedLevel(processor);
    EXPECT_LT(after, before * 0.5f) << "the fader moved the sound";

    auto& volume = *processor.getParameters()[0];
    const float expected = volume.getValue();
    EXPECT_LT(expected, 64.0f / 127.0f);
    ASSERT_TRUE(ovra::test::waitUntil([&] { return ear.lastOf(0).has_value(); })) << "the host never heard";
    const auto heard = *ear.lastOf(0);
    EXPECT_FLOAT_EQ(heard.value, expected);
    EXPECT_FALSE(heard.onMessageThread);

    // The host writes its parameter (a Play pass of its automation): the fader follows.
    volume.setValueNotifyingHost(64.0f / 127.0f);
    ovra::test::runOnFrameworksOwnThread([&] { processor.getBindingEngine().timerCallback(); });
    EXPECT_GT(renderedLevel(processor), after * 1.5f);
    processor.removeListener(&ear);
}
