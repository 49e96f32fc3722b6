// The plug-in build (Ovra.vst3) in a host: the program's own scanner child examines it, and a
// host made of the framework's VST3 hosting, as the program hosts other makers' plug-ins,
// loads it, plays it, saves and restores it and opens its editor.
#include "hosting/SubprocessScanTransport.h"
#include "plugin/HostedOvra.h"
#include "support/MessagePump.h"
#include "support/PluginFixtures.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <map>
#include <memory>

#ifndef OVRA_PLUGIN_BUNDLE
#error "This test program needs the built plug-in (tests/CMakeLists.txt)"
#endif

namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 512;
constexpr int padOneNote = 36;

juce::File ovraBundle()
{
    return juce::File(OVRA_PLUGIN_BUNDLE);
}

juce::PluginDescription describeOvra()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, ovraBundle().getFullPathName());
    return found.size() == 1 ? *found.getFirst() : juce::PluginDescription();
}

std::unique_ptr<juce::AudioPluginInstance> createOvra()
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription(describeOvra(), hostRate, hostBlock, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

float peakOf(const juce::AudioBuffer<float>& buffer, int firstChannel, int channels)
{
    float peak = 0.0f;
    for (int ch = firstChannel; ch < firstChannel + channels && ch < buffer.getNumChannels(); ++ch)
        peak = std::max(peak, buffer.getMagnitude(ch, 0, buffer.getNumSamples()));
    return peak;
}

bool allFinite(const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}

juce::MemoryBlock stateOf(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    return state;
}

void restore(juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    instance.setStateInformation(state.getData(), static_cast<int>(state.getSize()));
}

// The entries of the project container inside a state as the framework's VST3 host keeps it
// (the component's chunk, in the host's own text encoding).
std::map<juce::String, juce::MemoryBlock> containerEntries(const juce::MemoryBlock& hostState)
{
    std::map<juce::String, juce::MemoryBlock> entries;
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return entries;
    juce::MemoryBlock chunk;
    if (!chunk.fromBase64Encoding(xml->getChildByName("IComponent")->getAllSubText()))
        return entries;
    juce::MemoryInputStream stream(chunk, false);
    juce::ZipFile zip(stream);
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        std::unique_ptr<juce::InputStream> entry(zip.createStreamForEntry(i));
        if (entry != nullptr)
            entry->readIntoMemoryBlock(entries[zip.getEntry(i)->filename]);
    }
    return entries;
}

// The master mix gain the project inside a state holds (-1 when it holds none).
double masterMixGainIn(const juce::MemoryBlock& hostState)
{
    const auto entries = containerEntries(hostState);
    const auto project = entries.find("project.json");
    if (project == entries.end())
        return -1.0;
    const auto json = juce::JSON::parse(project->second.toString());
    const auto gain = json.getProperty("state", {}).getProperty("props", {}).getProperty("masterMixGain", {});
    return gain.isVoid() ? -1.0 : static_cast<double>(gain);
}

// Strikes pad 1 by its note and renders a quarter of a second; again until the main pair
// sounds (the stock kit reaches the pads shortly after the first prepare) or time runs out.
// Returns the loudest peak of the main pair.
float strikePadOneUntilItSounds(juce::AudioPluginInstance& instance, double seconds = 30.0)
{
    juce::AudioBuffer<float> buffer(instance.getTotalNumOutputChannels(), hostBlock);
    float loudest = 0.0f;
    bool finite = true;
    ovra::test::pumpMessagesUntil(
        [&]
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, padOneNote, static_cast<juce::uint8>(127)), 0);
            for (int block = 0; block < 24; ++block)
            {
                buffer.clear();
                instance.processBlock(buffer, midi);
                midi.clear();
                finite = finite && allFinite(buffer);
                loudest = std::max(loudest, peakOf(buffer, 0, 2));
            }
            return loudest > 0.01f;
        },
        seconds);
    EXPECT_TRUE(finite);
    return loudest;
}
} // namespace

TEST(OvraPluginBuild, TheScannerChildListsOneInstrumentNamedOvra)
{
    ASSERT_TRUE(ovraBundle().isDirectory()) << ovraBundle().getFullPathName();
    auto transport = ovra::test::programTransport();
    ASSERT_TRUE(transport->launch());
    ASSERT_TRUE(ovra::test::pumpMessagesUntil([&] { return transport->childProcessId() > 0; }, 60.0));

    juce::OwnedArray<juce::PluginDescription> found;
    ASSERT_EQ(transport->scanOne("VST3", ovraBundle().getFullPathName(), 60000, found), ovra::ScanStatus::ok);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->name, "Ovra");
    EXPECT_EQ(found[0]->pluginFormatName, "VST3");
    EXPECT_EQ(found[0]->manufacturerName, "Velmor Systems");
    EXPECT_TRUE(found[0]->isInstrument);
    EXPECT_EQ(found[0]->numInputChannels, 0);
    EXPECT_EQ(found[0]->numOutputChannels, 64);
}

TEST(OvraPluginBuild, PadOneSoundsAtTheHostsRateOnEveryOutputLayout)
{
    const struct
    {
        const char* what;
        bool auxiliaryOutputs;
        int outputs;
    } layouts[] = {
        {"every output pair, as a VST3 host gets it", true, 64},
        {"the main pair only", false, 2},
    };
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE(layout.what);
        auto instance = createOvra();
        ASSERT_NE(instance, nullptr);
        if (!layout.auxiliaryOutputs)
        {
            ASSERT_TRUE(instance->disableNonMainBuses());
        }
        instance->setRateAndBufferSizeDetails(hostRate, hostBlock);
        instance->prepareToPlay(hostRate, hostBlock);

        EXPECT_EQ(instance->getTotalNumInputChannels(), 0);
        EXPECT_EQ(instance->getTotalNumOutputChannels(), layout.outputs);
        EXPECT_EQ(instance->getBusCount(false), 32);
        EXPECT_EQ(instance->getBus(false, 1)->isEnabled(), layout.auxiliaryOutputs);
        EXPECT_TRUE(instance->acceptsMidi());

        EXPECT_GT(strikePadOneUntilItSounds(*instance), 0.01f);
        instance->releaseResources();
    }
}

TEST(OvraPluginBuild, ItsStateComesBackTheSameInANewInstance)
{
    auto first = createOvra();
    ASSERT_NE(first, nullptr);
    first->prepareToPlay(hostRate, hostBlock);
    // A machine with its kit loaded and a host automation value moved away from its default.
    ASSERT_GT(strikePadOneUntilItSounds(*first), 0.01f);
    auto* master = first->getParameters().isEmpty() ? nullptr : first->getParameters().getFirst();
    ASSERT_NE(master, nullptr);
    const float moved = master->getValue() > 0.5f ? 0.25f : 0.75f;
    const double gainBefore = masterMixGainIn(stateOf(*first));
    ASSERT_GE(gainBefore, 0.0) << "the state holds a project";
    master->setValueNotifyingHost(moved);
    // The value reaches the processor with the next blocks, its slot (the master mix gain) on
    // the plug-in's next timer round, and the kit's last sounds may still be loading on the
    // plug-in's message thread (a sanitizer build takes seconds over them): the state is taken
    // once it holds both.
    juce::AudioBuffer<float> buffer(first->getTotalNumOutputChannels(), hostBlock);
    juce::MidiBuffer none;
    for (int block = 0; block < 8; ++block)
        first->processBlock(buffer, none);
    // The kit's last sounds may still be loading on the plug-in's message thread (a sanitizer
    // build takes seconds over them): the state is taken once it names all 32 of them (the
    // kit ships inside the plug-in, so the state keeps references to its sounds) and holds the
    // moved value.
    juce::MemoryBlock saved;
    ASSERT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            saved = stateOf(*first);
            return ovra::test::HostedOvra::stockPads(saved) >= 32 && masterMixGainIn(saved) != gainBefore;
        },
        60.0))
        << "the state holds the kit's sounds and the moved value";
    const auto savedEntries = containerEntries(saved);
    ASSERT_GE(savedEntries.size(), 1u);
    first->releaseResources();
    first.reset();

    // A new instance opens it: the same sounds on the same pads, the same automation value.
    auto second = createOvra();
    ASSERT_NE(second, nullptr);
    restore(*second, saved);
    juce::MemoryBlock reopened;
    EXPECT_TRUE(ovra::test::pumpMessagesUntil(
        [&]
        {
            reopened = stateOf(*second);
            return containerEntries(reopened).size() == savedEntries.size() &&
                   std::abs(second->getParameters().getFirst()->getValue() - moved) < 1.0e-4f;
        },
        60.0))
        << "the restored machine took its sounds and the value";
    EXPECT_NEAR(second->getParameters().getFirst()->getValue(), moved, 1.0e-4f);
    const auto reopenedEntries = containerEntries(reopened);
    ASSERT_EQ(reopenedEntries.size(), savedEntries.size());
    EXPECT_EQ(ovra::test::HostedOvra::stockPads(reopened), 32);
    for (const auto& [name, bytes] : savedEntries)
        if (name.endsWith(".wav"))
        {
            ASSERT_EQ(reopenedEntries.count(name), 1u) << name;
            EXPECT_EQ(reopenedEntries.at(name), bytes) << name;
        }

    // And what a host keeps from then on comes back byte for byte.
    auto third = createOvra();
    ASSERT_NE(third, nullptr);
    restore(*third, reopened);
    EXPECT_TRUE(ovra::test::pumpMessagesUntil([&] { return stateOf(*third) == reopened; }, 60.0));
    EXPECT_EQ(stateOf(*third), reopened);
    EXPECT_NEAR(third->getParameters().getFirst()->getValue(), moved, 1.0e-4f);
}

TEST(OvraPluginBuild, ItsEditorOpensAtTheMachinesDefaultSize)
{
    auto instance = createOvra();
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());
    instance->prepareToPlay(hostRate, hostBlock);

    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getWidth(), 894);
    EXPECT_EQ(editor->getHeight(), 671);

    // On screen the plug-in's view joins the host's window and its event loop, and keeps its
    // size.
    editor->setVisible(true);
    editor->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    // Lets the X server's answers to the new window come in: the size holds with them or
    // without them.
    ovra::test::pumpMessagesUntil([] { return false; }, 1.0);
    EXPECT_EQ(editor->getWidth(), 894);
    EXPECT_EQ(editor->getHeight(), 671);
    ASSERT_NE(editor->getPeer(), nullptr);

    editor.reset();
    ovra::test::deliverQueuedMessages();
    instance->releaseResources();
}
