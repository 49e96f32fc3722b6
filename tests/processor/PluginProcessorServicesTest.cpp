/*
 * Checks how the processor's settings, pads, record button and MIDI output behave when driven
 * directly, with no editor. Each test gets an empty temporary settings folder, named through an
 * environment variable, so values must be stored before the processor is built if it is to start
 * with them. Several checks then open a second store on the same file, which separates what was
 * written to disk from what holds only in the running processor.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "platform/SettingsFolder.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectDocument.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

namespace ovra
{
namespace
{
// A processor on a settings folder of its own.
class PluginProcessorServicesTest : public testing::Test
{
protected:
    // Writes through a store that is gone again when the function returns, so the processor built
    // next opens the file afresh.
    void storeSettings(std::initializer_list<std::pair<juce::Identifier, juce::var>> values)
    {
        SettingsStore store(platform::settingsFile());
        for (const auto& [key, value] : values)
            store.set(key, value);
    }

    // The fixture owns the processor. A second call would destroy the earlier one and leave
    // references to it dangling.
    PluginProcessor& make()
    {
        processor = std::make_unique<PluginProcessor>();
        return *processor;
    }

    // The order of these members matters. The environment variable takes its value from the
    // folder, so the folder comes first; the processor comes last, so it is destroyed while both
    // still stand.
    test::TempFolder temp;
    test::ScopedEnvironment settingsFolder{platform::settingsFolderOverrideVariable,
                                           temp.path().getFullPathName().toRawUTF8()};
    std::unique_ptr<PluginProcessor> processor;
};

TEST_F(PluginProcessorServicesTest, StoredSettingsAreLiveOnceTheProcessorIsBuilt)
{
    storeSettings({{ids::sp1200SampleRate, 32000}, {ids::loopRepeats, 3}, {ids::midiClockSyncSource, "external"},
                   {ids::mainOutputChannel, 3}});
    auto& p = make();
    EXPECT_EQ(p.getEngine().getEngineSettings().machineRate, 32000);
    EXPECT_EQ(p.getEngine().getEngineSettings().loopRepeats, 3);
    EXPECT_TRUE(p.isReprepareRequested());
    // A plug-in build has no MIDI clock transport; the processor follows the clock anyway.
    EXPECT_EQ(p.getMidiClockTransport(), nullptr);
    EXPECT_TRUE(p.isFollowingExternalClock());
    // Kept as set; the routing uses channel 0 for an odd channel.
    EXPECT_EQ(p.getMainOutputChannel(), 3);
    EXPECT_EQ(p.getSettingsStore().get(ids::mainOutputChannel), juce::var(3));
    EXPECT_EQ(p.mainPairDeviceChannel(), 0);

    // Changes through the store reach the engine at once.
    p.getSettingsStore().set(ids::engineBitDepth, 40);
    // The store limits the depth as it is set: 40 becomes 24, and both the engine and a later read
    // see 24.
    EXPECT_EQ(p.getEngine().getEngineSettings().bitDepth, 24);
    EXPECT_EQ(p.getSettingsStore().get(ids::engineBitDepth), juce::var(24));
}

// The machine rate goes through three values: 96000 asked for by the project, 48000 once limited,
// and 26040 again when the override is lifted, since this test stored no rate of its own.
TEST_F(PluginProcessorServicesTest, AProjectsOwnSettingsAreLaidOverAndTakenBack)
{
    auto& p = make();
    juce::ValueTree settings(ids::settings);
    juce::ValueTree engineSection(ids::engine);
    engineSection.setProperty(ids::sp1200SampleRate, 96000, nullptr);
    // The override expects the shape a project has: the engine values sit in a section inside the
    // settings tree.
    settings.appendChild(engineSection, nullptr);

    p.applyProjectOutputStageOverride(settings);
    EXPECT_EQ(p.getEngine().getEngineSettings().machineRate, 48000);
    // While the override is on, the store reports the project's value too, so a reader of the
    // store agrees with the engine.
    EXPECT_EQ(p.getSettingsStore().get(ids::sp1200SampleRate), juce::var(48000));
    p.restoreMachineOutputStage();
    EXPECT_EQ(p.getEngine().getEngineSettings().machineRate, 26040);
    // The file never saw the project's value.
    EXPECT_TRUE(SettingsStore(platform::settingsFile()).settingsTree()[ids::sp1200SampleRate].isVoid());
}

TEST_F(PluginProcessorServicesTest, AProjectKeepingItsSettingsIsSavedWithTheMachinesValues)
{
    auto& p = make();
    p.getSettingsStore().set(ids::sp1200SampleRate, 30000);

    // Captured before the flag is set, to show that a project carries no settings section unless
    // asked to.
    auto withoutSettings = p.getProjectDocument().captureQuietly();
    EXPECT_FALSE(withoutSettings.state.getChildWithName(ids::settings).isValid());

    p.setHoldsProjectSettings(true);
    const auto bundle = p.getProjectDocument().captureQuietly();
    const auto engineSection = bundle.state.getChildWithName(ids::settings).getChildWithName(ids::engine);
    ASSERT_TRUE(engineSection.isValid());
    EXPECT_EQ(engineSection[ids::sp1200SampleRate], juce::var(30000));
    // The test never set this value, so the section holds more than the settings that were
    // changed.
    EXPECT_EQ(engineSection[ids::outputStageEnabled], juce::var(true));
    EXPECT_TRUE(bundle.embedSettings);
    // The live project is not rewritten by a save.
    EXPECT_FALSE(p.getProjectState().getChildWithName(ids::settings).isValid());
}

// Busy and in flight are different questions: a pad marked as loading is busy, but it is in flight
// only while its sound is also missing from the cache.
TEST_F(PluginProcessorServicesTest, OnlyALoadingPadWhoseSoundIsNotCachedIsInFlight)
{
    auto& p = make();
    auto& pad = p.getPadManager().padParameters(5);
    pad.resetSampleInfo("file:///kick.wav");
    EXPECT_FALSE(p.anyPadBusy());
    // Its audio went missing: nothing will arrive, saving must not wait for it.
    EXPECT_FALSE(p.padLoadInFlight());

    // The mark is set directly in the pad's tree, so no real load runs and the state stays put for
    // the checks.
    pad.getTree().setProperty(ids::loading, true, nullptr);
    EXPECT_TRUE(p.anyPadBusy());
    EXPECT_TRUE(p.padLoadInFlight());

    auto sound = std::make_unique<juce::AudioBuffer<float>>(1, 64);
    sound->clear();
    // The key must equal the pad's sample address, as that is how the sound is matched to the pad.
    // The loading mark stays on, so the pad is still busy afterwards.
    ASSERT_TRUE(p.getEngine().getSampleCache().insertProcessed("file:///kick.wav", sound, 26040.0).ok);
    EXPECT_TRUE(p.anyPadBusy());
    EXPECT_FALSE(p.padLoadInFlight());
}

TEST_F(PluginProcessorServicesTest, TheFacesRecordButtonDecidesWhileInstalled)
{
    auto& p = make();
    bool faceRecording = false;
    int toggles = 0;
    // The first callback toggles, the second answers whether the face is recording. A request
    // toggles only when it differs from that answer: arming while it says false makes one toggle,
    // arming again once it says true makes none.
    p.setFaceCallbacks([&] { ++toggles; }, [&] { return faceRecording; });
    p.setRecordArmed(true);
    EXPECT_EQ(toggles, 1);
    faceRecording = true;
    EXPECT_TRUE(p.isRecordArmed());
    p.setRecordArmed(true);
    EXPECT_EQ(toggles, 1);

    // Both callbacks refer to locals of this test, while the processor belongs to the fixture and
    // outlives them, so they have to be removed here. The armed state then no longer comes from
    // the face.
    p.setFaceCallbacks({}, {});
    EXPECT_FALSE(p.isRecordArmed());
    // A target that is not registered is refused: no Macro batch is performed.
    HostSlotMappingChange change;
    change.slot = 1;
    change.newScope = "master";
    change.newId = "gain";
    EXPECT_FALSE(p.mapMacroTargets({change}, PluginProcessor::MacroMapAction::map));
}
} // namespace
TEST_F(PluginProcessorServicesTest, TheApplicationsMidiOutputDeviceIsBoundAndAMissingOneIsHarmless)
{
    storeSettings({{ids::midiOutputDevice, "no-such-midi-device"}});
    {
        // Built without the standalone wrapper type and destroyed before the next processor is
        // made, so the two never share the settings file.
        PluginProcessor plugin;
        EXPECT_EQ(plugin.getDeviceMidiOutputPort(), nullptr) << "a plug-in writes the host's buffer";
    }
    // Has to be in force before make(), because the processor chooses its MIDI output while it is
    // being built.
    const test::ScopedWrapperType wrapper(juce::AudioProcessor::wrapperType_Standalone);
    auto& standalone = make();
    auto* port = standalone.getDeviceMidiOutputPort();
    // The port exists even though its device can't be found; it is merely not open.
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(standalone.getMidiOutputPort(), port);
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(SettingsStore(platform::settingsFile()).get(ids::midiOutputDevice), juce::var("no-such-midi-device"))
        << "the file keeps the device for the next start";

    // Playing with no device open sends nothing and keeps nothing.
    standalone.prepareToPlay(26040.0, 256);
    juce::AudioBuffer<float> buffer(standalone.getTotalNumOutputChannels(), 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 36, static_cast<uint8_t>(100)), 0);
    standalone.processBlock(buffer, midi);
    EXPECT_EQ(port->droppedMessages(), 0);
    // Destroyed here and not in the fixture, so that the standalone wrapper type is still in force
    // while the processor shuts down.
    processor.reset();
}
} // namespace ovra
