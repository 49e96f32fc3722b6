/*
 * Checks what a processor is from the moment it is built: its MIDI ports, output buses, fresh
 * project, editor and settings file. Much of this depends on the wrapper type, which the
 * constructor reads, so a ScopedWrapperType must stand before the processor in each test that
 * cares. The later tests run processors through whole lives and check that neither audio, queued
 * messages nor the editor factory shared by the class carries over from one to the next.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/PluginBufferMidiOutputPort.h"
#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectDocument.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

using ovra::PluginProcessor;
using ovra::test::ScopedWrapperType;

// The processor and its engine must hold the same port object, otherwise notes from the engine
// would not end up in the buffer handed to the host. Without a clock transport both sides must say
// null.
TEST(PluginProcessor, APluginBuildWritesMidiIntoTheHostBufferAndFollowsNoMidiClock)
{
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_VST3);
    PluginProcessor processor;

    EXPECT_FALSE(processor.isStandalone());
    ASSERT_NE(processor.getPluginBufferPort(), nullptr);
    EXPECT_EQ(processor.getMidiOutputPort(), processor.getPluginBufferPort());
    EXPECT_EQ(processor.getEngine().getMidiOutputPort(), processor.getMidiOutputPort());
    EXPECT_EQ(processor.getMidiClockTransport(), nullptr);
    EXPECT_EQ(processor.getEngine().getMidiClockTransport(), nullptr);
}

// The reverse of the plug-in case: there is a clock transport, shared with the engine, and no port
// for a host's buffer.
TEST(PluginProcessor, TheStandaloneBuildFollowsMidiClockAndHasNoHostBuffer)
{
    const ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    PluginProcessor processor;

    EXPECT_TRUE(processor.isStandalone());
    EXPECT_TRUE(processor.isStandaloneApplication());
    EXPECT_EQ(processor.getPluginBufferPort(), nullptr);
    ASSERT_NE(processor.getMidiClockTransport(), nullptr);
    EXPECT_EQ(processor.getEngine().getMidiClockTransport(), processor.getMidiClockTransport());
}

// Bus n carries channels 2n + 1 and 2n + 2, which gives its name: bus 1 is Out 3-4 and bus 31 is
// Out 63-64. Bus 0 is the exception, called Output.
TEST(PluginProcessor, OutputBusesAreNamedByPairAndOnlyAVst3HostGetsThemAllAtFirst)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool auxiliaryEnabled;
    };
    for (const auto& c : {Case{juce::AudioProcessor::wrapperType_Standalone, false},
                          Case{juce::AudioProcessor::wrapperType_AudioUnit, false},
                          Case{juce::AudioProcessor::wrapperType_VST3, true}})
    {
        SCOPED_TRACE(static_cast<int>(c.wrapper));
        const ScopedWrapperType wrapper(c.wrapper);
        PluginProcessor processor;

        ASSERT_EQ(processor.getBusCount(false), 32);
        EXPECT_EQ(processor.getBusCount(true), 0);
        EXPECT_EQ(processor.getBus(false, 0)->getName(), "Output");
        EXPECT_TRUE(processor.getBus(false, 0)->isEnabled());
        EXPECT_EQ(processor.getBus(false, 1)->getName(), "Out 3-4");
        EXPECT_EQ(processor.getBus(false, 31)->getName(), "Out 63-64");
        // Starts at 1 because the main bus is enabled under each of these wrappers; just the other
        // 31 differ.
        for (int bus = 1; bus < 32; ++bus)
            EXPECT_EQ(processor.getBus(false, bus)->isEnabled(), c.auxiliaryEnabled) << bus;
        // Disabled buses add no channels: 32 stereo pairs make 64, the main pair alone makes 2.
        EXPECT_EQ(processor.getTotalNumOutputChannels(), c.auxiliaryEnabled ? 64 : 2);
    }
}

// The rule has three parts: there must be at least one output bus, an enabled bus is mono or
// stereo, and once a bus is off those after it are off too.
TEST(PluginProcessor, AcceptsOnlyMonoOrStereoBusesWithoutGapsBeforeThem)
{
    PluginProcessor processor;
    // Fills in output buses alone, in the order given, and leaves the inputs empty, as the
    // processor has none.
    const auto layoutOf = [](std::initializer_list<juce::AudioChannelSet> sets)
    {
        juce::AudioProcessor::BusesLayout layout;
        for (const auto& set : sets)
            layout.outputBuses.add(set);
        return layout;
    };
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto mono = juce::AudioChannelSet::mono();
    const auto off = juce::AudioChannelSet::disabled();

    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutOf({stereo})));
    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutOf({mono, stereo, mono})));
    // Trailing disabled buses are fine, whereas the last case below is refused because a stereo
    // bus follows a disabled one.
    EXPECT_TRUE(processor.isBusesLayoutSupported(layoutOf({stereo, off, off})));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutOf({})));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutOf({juce::AudioChannelSet::create5point1()})));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutOf({stereo, juce::AudioChannelSet::quadraphonic()})));
    EXPECT_FALSE(processor.isBusesLayoutSupported(layoutOf({stereo, off, stereo})));
}

// A new project must already hold its sections, and building them must not count as an edit.
TEST(PluginProcessor, AFreshProcessorHoldsAnUnmodifiedProjectAndRunsItsTimer)
{
    PluginProcessor processor;

    EXPECT_TRUE(processor.isTimerRunning());
    EXPECT_FALSE(processor.getProjectDocument().isDirty());
    const auto& root = processor.getProjectState();
    EXPECT_EQ(root.getType(), ovra::ids::projectState);
    for (const auto& child : {ovra::ids::sequencer, ovra::ids::songs, ovra::ids::mixes, ovra::ids::groups,
                              ovra::ids::master, ovra::ids::channelRouting, ovra::ids::metadata, ovra::ids::hostParams})
        EXPECT_TRUE(root.getChildWithName(child).isValid()) << child.toString();
    // The transport has its own copy of the tempo for playback, so the two must agree before
    // anyone sets one.
    EXPECT_DOUBLE_EQ(processor.getEngine().getInternalTransport().bpm.load(), processor.getProjectBpm());
    EXPECT_EQ(processor.getName(), "Ovra");
}

// Six processors live one after another, three for each wrapper type, with the same checks in each
// round. A failure in a later round only would point to something an earlier instance left in
// shared state.
TEST(PluginProcessor, ProcessorsBuiltRunAndDestroyedInTurnLeaveNothingBehind)
{
    for (const auto wrapperType : {juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3})
    {
        const ScopedWrapperType wrapper(wrapperType);
        for (int round = 0; round < 3; ++round)
        {
            // Each instance comes up as the first did, whatever the ones before it did.
            auto processor = std::make_unique<PluginProcessor>();
            EXPECT_TRUE(processor->isTimerRunning()) << round;
            EXPECT_FALSE(processor->getProjectDocument().isDirty()) << round;
            EXPECT_FALSE(processor->getEngine().getInternalTransport().playing.load()) << round;
            processor->prepareToPlay(44100.0, 512);
            juce::AudioBuffer<float> buffer(2, 512);
            buffer.clear();
            juce::MidiBuffer midi;
            processor->processBlock(buffer, midi);
            // The first block runs with the transport stopped and the second with it playing, so
            // both paths through the audio code are taken.
            processor->getEngine().getInternalTransport().playing.store(true);
            processor->processBlock(buffer, midi);
            // Looks at what the buffer holds after the second block. A single NaN or infinite
            // sample fails the round and names its channel and position.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_TRUE(std::isfinite(buffer.getSample(ch, i))) << round << " " << ch << " " << i;
            processor->setProjectBpm(133.0);
            EXPECT_DOUBLE_EQ(processor->getProjectBpm(), 133.0) << round;
            processor->releaseResources();
            // The processor goes first and the messages after it: one still queued for it would be
            // delivered now, to an object that no longer exists, and show up here rather than in
            // some later test.
            processor.reset();
            // Nothing the processor started may call back into it any more.
            ovra::test::deliverQueuedMessages();
        }
    }
}

// The factory is static, so installing one affects every processor in the process, including this
// one, which was built before it.
TEST(PluginProcessor, TheEditorComesOnlyFromAnInstalledFactory)
{
    PluginProcessor processor;
    EXPECT_FALSE(processor.hasEditor());
    EXPECT_EQ(processor.createEditor(), nullptr);

    int made = 0;
    PluginProcessor::setEditorFactory(
        [&made](PluginProcessor&) -> juce::AudioProcessorEditor*
        {
            ++made;
            // A null editor is enough, since the test counts calls; it also leaves nothing to
            // delete. hasEditor() asks whether a factory is installed, not what it returns.
            return nullptr;
        });
    EXPECT_TRUE(processor.hasEditor());
    processor.createEditor();
    processor.createEditor();
    EXPECT_EQ(made, 2);
    // The factory refers to the local counter and would outlast it, so it must be removed before
    // the test ends. That also gives later tests the state they expect.
    PluginProcessor::setEditorFactory({});
    EXPECT_FALSE(processor.hasEditor());
}

// The options passed in decide which file the settings go to, in place of the usual one.
TEST(PluginProcessor, SettingsOptionsNameTheSettingsFileItKeeps)
{
    ovra::test::TempFolder folder;
    juce::PropertiesFile::Options options = ovra::settingsFileOptions();
    options.folderName = folder.path().getFullPathName();
    // The folder and the name both differ from the usual options, so finding this file shows that
    // the processor used the ones it was given.
    options.applicationName = "other";
    const auto file = options.getDefaultFile();

    {
        // The processor gets a pointer to the options, which are declared outside the block and so
        // outlive it.
        PluginProcessor processor(&options);
        processor.getSettingsStore().set(ovra::ids::loadStockSamplesOnStartup, false);
    }
    EXPECT_TRUE(file.existsAsFile());
    // A new store, opened after the processor is gone, reads the value back from the disk and not
    // from memory.
    ovra::SettingsStore reread(file);
    EXPECT_FALSE(static_cast<bool>(reread.get(ovra::ids::loadStockSamplesOnStartup)));
}
