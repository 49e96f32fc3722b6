// The VST3 plug-ins built for the tests (tests/fixtures/plugins) and the means to reach them:
// their bundles, their descriptions, transports to real scanner children and a wait that
// keeps delivering the message thread's messages.
#pragma once

#include "hosting/CreationTrials.h"
#include "hosting/SubprocessScanTransport.h"
#include "support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

#ifndef OVRA_FIXTURE_PLUGINS
#error "This test program needs the fixture plug-ins (tests/CMakeLists.txt)"
#endif

namespace ovra::test
{
inline juce::File fixtureBundle(const char* product)
{
    return juce::File(OVRA_FIXTURE_PLUGINS).getChildFile(juce::String(product) + ".vst3");
}

inline juce::File gainFixture()
{
    return fixtureBundle("OvraTestGain");
}
inline juce::File synthFixture()
{
    return fixtureBundle("OvraTestSynth");
}
inline juce::File crashFixture()
{
    return fixtureBundle("OvraTestCrashOnLoad");
}
inline juce::File faultyFixture()
{
    return fixtureBundle("OvraTestFaulty");
}
inline juce::File slowFixture()
{
    return fixtureBundle("OvraTestSlowLoad");
}
// Pass-through effects with 95 and with 40 parameters ("p1", "Param 1" onwards).
inline juce::File params95Fixture()
{
    return fixtureBundle("OvraTestParams95");
}
inline juce::File params40Fixture()
{
    return fixtureBundle("OvraTestParams40");
}
// An echo of its input "time" ms later (no dry share) that reports that time as its tail
// unless its "tail" parameter is off.
inline juce::File echoFixture()
{
    return fixtureBundle("OvraTestEcho");
}
// With editors (EditorFixtureBase.h): an effect and an instrument whose editors follow their
// "size" parameter and whose "latency" parameter reports 0 or 512 samples, and two effects whose
// editors crash or throw when made.
inline juce::File editorEffectFixture()
{
    return fixtureBundle("OvraTestEditorEffect");
}
inline juce::File editorSynthFixture()
{
    return fixtureBundle("OvraTestEditorSynth");
}
inline juce::File editorCrashFixture()
{
    return fixtureBundle("OvraTestEditorCrash");
}
inline juce::File editorThrowFixture()
{
    return fixtureBundle("OvraTestEditorThrow");
}

// The description of a fixture that is safe to examine in this process (gain, synth, faulty,
// echo, the pass-through ones and the editor fixtures: theirs fail only when an editor is made).
inline juce::PluginDescription describeSafeFixture(const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundle.getFullPathName());
    return found.isEmpty() ? juce::PluginDescription() : *found.getFirst();
}

// A state of the faulty fixture, as the host saves it, that makes it misbehave when restored:
// "crash" (in its next prepare), "throw" or "hang"; "none" is harmless. Made by an instance
// in this process, which is safe: the mode only acts when a state is restored.
inline juce::MemoryBlock faultyFixtureState(const juce::String& mode)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance =
        format.createInstanceFromDescription(describeSafeFixture(faultyFixture()), 48000.0, 64, error);
    if (instance == nullptr)
        return {};
    for (auto* parameter : instance->getParameters())
        if (parameter->getName(32) == "Mode")
            parameter->setValue(parameter->getValueForText(mode));
    juce::MemoryBlock state;
    instance->getStateInformation(state);
    return state;
}

// A transport to a real scanner child: the built program.
inline std::unique_ptr<SubprocessScanTransport> programTransport(const std::atomic<bool>* cancel = nullptr)
{
    return std::make_unique<SubprocessScanTransport>(cancel, juce::File(OVRA_PROGRAM));
}

// Plug-in trials in real scanner children (the built program), under a limit that only a fault
// meets on a loaded machine.
inline void trialInProgram(hosted::CreationTrials& trials)
{
    trials.setTimeoutMs(60000);
    trials.setTransportFactory([](const std::atomic<bool>* cancel) -> std::unique_ptr<IPluginScanTransport>
                               { return programTransport(cancel); });
}

// `count` transports to real scanner children, owned, with the plain pointers a run takes.
struct ProgramTransports
{
    explicit ProgramTransports(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            owned.push_back(programTransport());
            pointers.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<SubprocessScanTransport>> owned;
    std::vector<IPluginScanTransport*> pointers;
};
} // namespace ovra::test
