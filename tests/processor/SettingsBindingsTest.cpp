/*
 * Builds real engine, pad, sequencer and MIDI clock objects, binds them to a settings store on a
 * temporary file and checks that a value agrees in three places: the store's getter, the component
 * and the file. A test may first put raw values in the file with storeInFile, then calls wire,
 * which opens the store and runs the bindings, and then sets values through it. The hooks passed
 * to wire write into fixture counters, so a test can tell a callback that ran from one that did
 * not. The last test calls the looped-back device check directly, without wire.
 */
#include "processor/SettingsBindings.h"

#include "engine/AudioEngine.h"
#include "midi/MidiClockSender.h"
#include "midi/MidiClockTransportSource.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "model/Identifiers.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "processor/settings/SettingsStore.h"
#include "project/ProjectFolders.h"
#include "support/QueuedMessages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace ovra
{
namespace
{
// The machine's components as the processor holds them, bound to a store on a real file.
class SettingsBindingsTest : public testing::Test
{
protected:
    SettingsBindingsTest() { sequencer.ensure(); }
    // The documents root is set through a free function and outlives the fixture. Without this
    // call, the temporary folder chosen in the folder test would carry over into later tests.
    ~SettingsBindingsTest() override { project::setDocumentsRootFromSetting(juce::String()); }

    // Stored values as the file holds them before the program starts.
    void storeInFile(std::initializer_list<std::pair<juce::Identifier, juce::var>> values)
    {
        // This store has no bindings, so values go in exactly as given, out of range or not: an
        // engineBitDepth of 40 stays 40 until wire reconciles it. It is gone before wire opens the
        // same file.
        SettingsStore writer(file);
        for (const auto& [key, value] : values)
            writer.set(key, value);
    }

    // Call it after storeInFile, because stored values are applied while the bindings are made. A
    // null devicePort keeps a test away from the machine's MIDI outputs.
    void wire(bool withClockTransport = true, StandaloneDeviceMidiOutputPort* devicePort = nullptr)
    {
        store = std::make_unique<SettingsStore>(file);
        SettingsBindingHooks hooks;
        hooks.mainOutputChannel = [this] { return mainOutputChannel; };
        hooks.setMainOutputChannel = [this](int channel) { mainOutputChannel = channel; };
        hooks.preparedEngineRate = [this] { return preparedRate; };
        hooks.requestReprepare = [this] { ++reprepareRequests; };
        hooks.followsExternalClock = [this] { return followExternalClock; };
        hooks.setFollowExternalClock = [this](bool follow) { followExternalClock = follow; };
        hooks.conformProjectToMachineMode = [this] {
            ++conforms;
            return 3;
        };
        // Receives what conformProjectToMachineMode returned, here 3. The counter starts at -1, so
        // a hook that did not run cannot pass for one that reported zero pads.
        hooks.machineModeConformed = [this](int pads) { conformedPads = pads; };
        hooks.publishSequence = [this] { ++publishes; };
        wireSettingsBindings(*store, {engine, pads, sequencer, &clockSender,
                                      withClockTransport ? &clockTransport : nullptr, hooks, &padNoteMapping,
                                      devicePort});
    }

    // The value the settings file holds for the key once the turn's changes are written.
    juce::var inFile(const juce::Identifier& key) const
    {
        test::deliverQueuedMessages();
        // Reads through a properties object of its own, so the result comes from disk and not from
        // the live store's memory.
        juce::PropertiesFile properties(file, settingsFileOptions());
        // A PropertiesFile saves pending changes when it is destroyed; clearing the flag keeps
        // this reader from writing to the file under test.
        properties.setNeedsToBeSaved(false);
        if (auto xml = juce::parseXML(properties.getValue(SettingsStore::machineSettingsKey)))
            return juce::ValueTree::fromXml(*xml).getProperty(key);
        // A missing or unreadable settings entry gives a void value, as does a key absent from the
        // tree. Tests use isVoid to show that a setting was not written.
        return {};
    }

    juce::ValueTree recorder() const { return sequencer.getRecorderTree(); }
    juce::ValueTree sequencerNode() const { return sequencer.getSequencerTree(); }

    // Order matters: members are built downwards and destroyed upwards. The file needs the folder,
    // the engine needs the pads, and the store comes after the components so that its bindings go
    // before the objects they refer to.
    test::TempFolder temp;
    juce::File file = temp.file("daw-Ovra/daw-Ovra.settings");
    juce::ValueTree root{ids::projectState};
    PadManager pads{root};
    SequencerState sequencer{root};
    AudioEngine engine{pads};
    MidiClockSender clockSender;
    MidiClockTransportSource clockTransport;
    std::atomic<int> padNoteMapping{1};
    std::unique_ptr<SettingsStore> store;

    int mainOutputChannel = 0;
    double preparedRate = 26040.0;
    int reprepareRequests = 0;
    bool followExternalClock = false;
    int conforms = 0;
    int conformedPads = -1;
    int publishes = 0;
};

TEST_F(SettingsBindingsTest, AFirstStartRunsNoApplierAndReportsWhatTheComponentsHold)
{
    engine.applyEngineSetting(ids::loopRepeats, 4); // a component state no setting asked for
    wire();
    // Had binding applied a default, the 4 put straight into the engine would be lost.
    EXPECT_EQ(store->get(ids::loopRepeats), juce::var(4));
    EXPECT_EQ(store->get(ids::sp1200SampleRate), juce::var(26040));
    EXPECT_EQ(store->get(ids::metronomeSound), juce::var("default"));
    EXPECT_EQ(store->get(ids::midiClockSyncSource), juce::var("internal"));
    EXPECT_EQ(reprepareRequests, 0);
    EXPECT_EQ(conforms, 0);
    EXPECT_TRUE(inFile(ids::loopRepeats).isVoid());
}

TEST_F(SettingsBindingsTest, SetClampsAndTheFileHoldsWhatIsLive)
{
    wire();
    struct Case
    {
        juce::Identifier key;
        juce::var set;
        juce::var live;
    };
    // The rows run in order on one store. Numbers outside a range move to the nearer bound, so a
    // rate of 5000 becomes 8000 and 60000 becomes 48000. NaN compares false with any bound, so it
    // needs a row apart from -2. The second bankRelative row moves the mapping away from absolute,
    // so that the fallback after it shows as a change.
    const Case cases[] = {
        {ids::sp1200SampleRate, 5000, 8000},
        {ids::sp1200SampleRate, 60000, 48000},
        {ids::engineBitDepth, 4, 6},
        {ids::engineBitDepth, 32, 24},
        {ids::loopRepeats, 0, 1},
        {ids::loopRepeats, 20, 16},
        {ids::previewGain, 1.5, 1.0},
        {ids::previewGain, -0.2, 0.0},
        {ids::mainOutputChannel, 3, 3},
        {ids::ppqResolution, 480, 960},
        {ids::sequencerGridPpq, 12, 24},
        {ids::sequencerGridPpq, 200, 96},
        {ids::metronomeGain, 3, 1.0},
        {ids::metronomeMode, 5, 1},
        {ids::countInBars, -2, 0.0},
        {ids::countInBars, std::numeric_limits<double>::quiet_NaN(), 0.0},
        {ids::countInBars, 2.5, 2.5},
        {ids::midiTriggerMode, "absolute", "absolute"},
        {ids::midiTriggerMode, "Absolute", "bankRelative"},
        {ids::midiClockSyncSource, "External", "internal"},
        {ids::midiClockSendEnabled, true, true},
        {ids::midiOutputPadMapping, "bankRelative", "bankRelative"},
        {ids::midiOutputPadMapping, "ABSOLUTE", "absolute"},
        {ids::midiOutputPadMapping, "bankRelative", "bankRelative"},
        {ids::midiOutputPadMapping, "", "absolute"},
        {ids::metronomeSound, "sine", "sine"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key.toString() + " = " + c.set.toString());
        store->set(c.key, c.set);
        EXPECT_EQ(store->get(c.key), c.live);
        // Compared as text because values read back from XML are strings.
        EXPECT_EQ(inFile(c.key).toString(), c.live.toString());
    }
    // The project keeps what was asked where the getter reports a fallback.
    EXPECT_EQ(recorder()[ids::metronomeMode], juce::var(5));
    // Unlike the metronome mode, the resolution is corrected in the project itself: 480 was asked,
    // 960 is kept.
    EXPECT_EQ(sequencerNode()[ids::ppqResolution], juce::var(960));
    EXPECT_EQ(mainOutputChannel, 3);
    EXPECT_TRUE(clockSender.isEnabled());
    EXPECT_EQ(padNoteMapping.load(), 1);
}

TEST_F(SettingsBindingsTest, MachineRateChangesTheEngineAtOnceAndAsksForAReprepare)
{
    wire();
    store->set(ids::sp1200SampleRate, 44100);
    EXPECT_EQ(engine.getEngineSettings().machineRate, 44100);
    // The prepared rate is still 26040, so 44100 needs a new prepare.
    EXPECT_EQ(reprepareRequests, 1);
    EXPECT_EQ(inFile(ids::sp1200SampleRate).toString(), "44100");

    preparedRate = 44100.0;
    store->set(ids::sp1200SampleRate, 44100);
    EXPECT_EQ(reprepareRequests, 1);
}

TEST_F(SettingsBindingsTest, EnteringAMachineModeConformsTheProjectOnce)
{
    wire();
    store->set(ids::sp1200Mode, 1);
    EXPECT_EQ(conforms, 1);
    EXPECT_EQ(conformedPads, 3);
    // Going from mode 1 to 2 stays within the machine modes, so the project is not conformed
    // again.
    store->set(ids::sp1200Mode, 2);
    EXPECT_EQ(conforms, 1);
    store->set(ids::sp1200Mode, 7);
    EXPECT_EQ(store->get(ids::sp1200Mode), juce::var(2));
    store->set(ids::sp1200Mode, -1);
    EXPECT_EQ(store->get(ids::sp1200Mode), juce::var(0));
    // The mode belongs to the project: it never reaches the file.
    EXPECT_TRUE(inFile(ids::sp1200Mode).isVoid());
}

TEST_F(SettingsBindingsTest, SwingResolutionFollowsTheMachineModeAndPublishesOnlyOnChange)
{
    wire();
    store->set(ids::sp1200Mode, 1);
    store->set(ids::swingResolution, 1);
    // In machine mode 1 the resolution stays at 0 whatever is asked; nothing effective changed, so
    // nothing is published.
    EXPECT_EQ(store->get(ids::swingResolution), juce::var(0));
    EXPECT_EQ(publishes, 0);

    store->set(ids::sp1200Mode, 0);
    store->set(ids::swingResolution, 1);
    EXPECT_EQ(store->get(ids::swingResolution), juce::var(1));
    EXPECT_EQ(publishes, 1);
    store->set(ids::swingResolution, 1);
    EXPECT_EQ(publishes, 1);
}

TEST_F(SettingsBindingsTest, TwelveBitPathFollowsDepthAndOutputStage)
{
    wire();
    store->set(ids::engineBitDepth, 12);
    store->set(ids::outputDacInlEnabled, true);
    EXPECT_TRUE(engine.getEngineSettings().twelveBitPath.dacInl);
    // Depth 16 switches the path off but keeps the dacInl choice: returning to 12 below brings it
    // back without setting it again.
    store->set(ids::engineBitDepth, 16);
    EXPECT_FALSE(engine.getEngineSettings().twelveBitPath.dacInl);
    EXPECT_FALSE(engine.getEngineSettings().twelveBitPath.vcaZipper);
    store->set(ids::engineBitDepth, 12);
    EXPECT_TRUE(engine.getEngineSettings().twelveBitPath.dacInl);
    store->set(ids::outputStageEnabled, false);
    EXPECT_FALSE(engine.getEngineSettings().twelveBitPath.dacInl);
}

TEST_F(SettingsBindingsTest, StoredValuesAreAppliedAtBindingAndReconciled)
{
    storeInFile({{ids::mixerStripOrder, "2"}, {ids::engineBitDepth, 40}, {ids::midiClockSyncSource, "external"},
                 {ids::sequencerGridPpq, 48}});
    // The project says 120 and the file 48; after binding, the file's value has replaced the
    // project's.
    sequencerNode().setProperty(ids::sequencerGridPpq, 120, nullptr);
    wire(false);
    EXPECT_FALSE(engine.getRenderer().getStripOrderCompressorFirst());
    EXPECT_EQ(inFile(ids::mixerStripOrder).toString(), "0");
    EXPECT_EQ(engine.getEngineSettings().bitDepth, 24);
    EXPECT_EQ(inFile(ids::engineBitDepth).toString(), "24");
    // Without a MIDI clock transport the processor still follows the external clock.
    EXPECT_TRUE(followExternalClock);
    EXPECT_EQ(sequencerNode()[ids::sequencerGridPpq], juce::var(48));
}

TEST_F(SettingsBindingsTest, FolderLocationIsTrimmedMadeFullOrCleared)
{
    wire();
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    store->set(ids::ovraFolderLocation, "~/Ovra Projects");
    EXPECT_EQ(store->get(ids::ovraFolderLocation).toString(), home.getChildFile("Ovra Projects").getFullPathName());
    EXPECT_EQ(inFile(ids::ovraFolderLocation).toString(), home.getChildFile("Ovra Projects").getFullPathName());

    store->set(ids::ovraFolderLocation, "  " + temp.path().getFullPathName() + "  ");
    EXPECT_EQ(project::documentsRoot(), temp.path());

    // A bare relative name is refused, and the folder set just before does not survive it.
    store->set(ids::ovraFolderLocation, "Projects");
    EXPECT_EQ(store->get(ids::ovraFolderLocation).toString(), "");
}
} // namespace
TEST_F(SettingsBindingsTest, AStoredOutputDeviceThatCannotOpenStaysStoredButANewOneIsNot)
{
    StandaloneDeviceMidiOutputPort port;
    storeInFile({{ids::midiOutputDevice, "no-such-midi-device"}});
    wire(true, &port);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(store->get(ids::midiOutputDevice), juce::var(juce::String())) << "no device is open";
    EXPECT_EQ(inFile(ids::midiOutputDevice), juce::var("no-such-midi-device"))
        << "kept for the next start, where the device may be back";

    // A device chosen while running is treated differently from one stored at start: when it fails
    // to open, the file takes the live state and the name is dropped.
    store->set(ids::midiOutputDevice, "another-missing-device");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(store->get(ids::midiOutputDevice), juce::var(juce::String()));
    EXPECT_EQ(inFile(ids::midiOutputDevice), juce::var(juce::String()));
    // The port is local and dies before the fixture's store, so the binding that refers to it must
    // be removed first.
    store->eraseBinding(ids::midiOutputDevice);
}

TEST_F(SettingsBindingsTest, AnOutputDeviceThatIsAlsoAnInputOfTheSameNameIsForgottenAtStart)
{
    juce::Array<juce::MidiDeviceInfo> outputs;
    outputs.add(juce::MidiDeviceInfo("Synth", "out-1"));
    outputs.add(juce::MidiDeviceInfo("Drums", "out-2"));
    // Shares the identifier out-2 with Drums. Drums has an input of its name, yet out-2 is kept,
    // because the later entry decides.
    outputs.add(juce::MidiDeviceInfo("Synth B", "out-2"));
    juce::Array<juce::MidiDeviceInfo> inputs;
    inputs.add(juce::MidiDeviceInfo("Synth", "in-1"));
    inputs.add(juce::MidiDeviceInfo("Drums", "in-2"));
    struct Case
    {
        const char* stored;
        const char* after;
    };
    // out-1 is Synth, which is also an input, so it is forgotten. out-3 matches no listed output,
    // so there is no name to compare and it stays.
    for (const auto& c : {Case{"out-1", ""}, Case{"out-2", "out-2"}, Case{"out-3", "out-3"}, Case{"", ""}})
    {
        SettingsStore settings(file);
        settings.set(ids::midiOutputDevice, juce::String(c.stored));
        forgetLoopedBackMidiOutputDevice(settings, outputs, inputs);
        EXPECT_EQ(settings.get(ids::midiOutputDevice).toString(), c.after)
            << c.stored << " (out-2's last entry, Synth B, has no input of its name)";
    }
}
} // namespace ovra
