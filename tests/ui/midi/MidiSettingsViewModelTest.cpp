/*
 * Runs gtest cases against MidiSettingsViewModel and checks the rows it lists, the exact sentences
 * its actions answer with, the names of the undo steps and the mapping files left on disk. All
 * cases but the last build a rig around a whole processor with scripted devices; the last one
 * wires the model to separately built MIDI parts. The model and the tests work on the same router
 * table, control registry and mapping folder. The model's rows catch up after its own edits, on a
 * registry notice or in pollDevices(), so a test that edits or undoes past the model polls or
 * triggers such a notice before it reads rows again.
 */
#include "ui/midi/MidiSettingsViewModel.h"

#include "controls/ControlRegistry.h"
#include "midi/MidiMappingEditor.h"
#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"
#include "support/ScriptedMidiDevices.h"
#include "support/TestControlTargets.h"
#include "ui/face/FaceRig.h"
#include "ui/mainview/PanelServices.h"

#include <gtest/gtest.h>

namespace
{
using ovra::ui::MidiSettingsViewModel;

// Holds everything a model needs to run, plus helpers that reach around the model to the
// processor's table, store and undo history. Tests declare the rig before the model, so the model
// is destroyed first and its services stay valid for as long as it lives.
struct SettingsModelRig
{
    // The defaults give a standalone app with no MIDI outputs. The output tests pass their own
    // device list, and the plug-in test passes another wrapper type, because the model's answers
    // about outputs depend on both.
    explicit SettingsModelRig(juce::Array<juce::MidiDeviceInfo> outputs = {},
                              juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_Standalone)
        : scriptedOutputs(std::move(outputs))
        , face(type)
    {
        // Saved maps of earlier tests in this process do not count.
        ovra::MidiMappingStore::mappingsFolder().deleteRecursively();
    }

    ovra::PluginProcessor& processor() { return face.processor(); }
    ovra::ui::MidiSettingsServices services()
    {
        return ovra::ui::mainview::midiSettingsServices(processor());
    }
    ovra::MidiMappingStore& store() { return processor().getMidiMappingStore(); }
    juce::String undoName() { return processor().getEditHistory().getUndoManager().getUndoDescription(); }
    // Writes a map that claims to be for fileDevice at the path the store uses for forDevice. With
    // equal names the map is valid; with different names, such as "Other Pad" saved for "TestPad",
    // it is the mismatched file that loading must refuse. The returned file lets a test damage it
    // or compare its bytes later.
    juce::File saveMap(const juce::String& fileDevice, const juce::String& forDevice, bool withRoute = true)
    {
        ovra::MidiDeviceProfile profile;
        profile.device = fileDevice;
        // Without the route the map is empty, so its bytes are sure to differ from a document that
        // routes a channel.
        if (withRoute)
            profile.routes.push_back({10, ovra::RouteKind::padTrigger, 0xFF, 0});
        const auto file = store().fileForDevice(forDevice);
        // The rig's constructor deleted the mappings folder, so it has to exist again before the
        // file can be written.
        file.getParentDirectory().createDirectory();
        file.replaceWithText(ovra::writeMappingJson(profile));
        return file;
    }
    // Reads the router's published table instead of the model's rows, so a check made with it
    // proves what the router will use and not only what the model displays.
    uint16_t routeWord(int slot, int channel)
    {
        return processor().getMidiRouter().getTable().routeWord(slot, channel);
    }

    // Binds directly in the table (no step).
    void bind(int slot, ovra::BindingClass messageClass, int channel, int number, ovra::ControlAddressId id,
              uint8_t flags = 0, ovra::BindingMode mode = ovra::BindingMode::absolute7Bit)
    {
        ovra::MidiRouter::TableEdit edit;
        // The slot, message class, channel and number say which message matches; the packed entry
        // says which control it moves and how. The encoding is fixed to two's complement here,
        // since the tests that need another one change it through the model.
        edit.bindings.push_back({slot, static_cast<uint8_t>(messageClass), channel, number,
                                 ovra::CompiledBindingTable::packEntry(
                                     id, mode, ovra::RelativeEncoding::twosComplement, flags)});
        // An ASSERT in a void helper leaves only the helper: the test that called bind() carries
        // on with the failure recorded, so a rejected binding also shows up as missing rows
        // further down.
        ASSERT_TRUE(processor().getMidiRouter().editTable(edit));
    }
    // Interning works for an address that has no control yet. The binding row test relies on this:
    // it binds "notYet" first and registers the control afterwards under the same address.
    ovra::ControlAddressId idOf(const juce::String& id)
    {
        return processor().getControlRegistry().internAddress(ovra::ControlAddress::stable("app", id));
    }

    // Members are built in this order. The scripted outputs come before the processor inside the
    // face rig, and the controllers come last because their initialiser already asks that
    // processor for its device manager.
    ovra::test::ScopedScriptedMidiOutputs scriptedOutputs;
    ovra::test::FaceRig face;
    ovra::test::ScriptedControllers controllers{processor().getMidiRouter().getDeviceManager()};
};

// Counts notices only. Tests compare the count before and after a step, which shows both that a
// change was announced and that a step without effect stayed silent.
struct SettingsChangeCounter final : MidiSettingsViewModel::Listener
{
    void midiSettingsChanged() override { ++calls; }
    int calls = 0;
};

// Raw bytes rather than text, so that a difference in line endings or encoding would also count as
// a change to the file.
juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}
} // namespace

TEST(MidiSettingsViewModel, RowsFollowTheDeviceListAndAPollWithoutChangeTellsNobody)
{
    // No controller is plugged in yet, so the single row is the host's. It takes index 0 and the
    // first hardware device follows at index 1.
    SettingsModelRig rig;
    MidiSettingsViewModel model(rig.services());
    ASSERT_EQ(model.deviceRows().size(), 1u);
    EXPECT_TRUE(model.deviceRows()[0].isHost);
    EXPECT_EQ(model.deviceRows()[0].name, "Host");

    SettingsChangeCounter listener;
    model.addListener(&listener);
    // The model read the devices when it was built, so this poll finds the same list and must not
    // send a notice.
    model.pollDevices();
    EXPECT_EQ(listener.calls, 0);

    rig.controllers.plug("TestPad", "20-0");
    model.pollDevices();
    EXPECT_EQ(listener.calls, 1);
    ASSERT_EQ(model.deviceRows().size(), 2u);
    const auto row = model.deviceRows()[1];
    EXPECT_EQ(row.identifier, "20-0");
    EXPECT_EQ(row.name, "TestPad");
    EXPECT_EQ(row.slot, 1);
    EXPECT_TRUE(row.connected);
    EXPECT_FALSE(row.isHost);

    // Unplugged, the row stays with its slot.
    rig.controllers.unplug("20-0");
    // The row is kept because bindings and routes belong to a slot: if it were dropped on
    // unplugging, the mapping would have no visible owner until the device returned.
    model.pollDevices();
    EXPECT_EQ(listener.calls, 2);
    EXPECT_FALSE(model.deviceRows()[1].connected);
    EXPECT_EQ(model.deviceRows()[1].slot, 1);

    // A new table published elsewhere (an edit, a learn, an undo) is a change too.
    ovra::MidiRouter::TableEdit edit;
    // Slot 3 has no device and was never edited, so the reset leaves the device rows alone. The
    // notice must therefore come from the newly published table.
    edit.resetRouteSlots.push_back(3);
    rig.processor().getMidiRouter().editTable(edit);
    model.pollDevices();
    EXPECT_EQ(listener.calls, 3);
    // The second poll proves that the model remembers which table it saw last; otherwise one edit
    // would be announced again at each poll.
    model.pollDevices();
    EXPECT_EQ(listener.calls, 3);
    model.removeListener(&listener);
}

TEST(MidiSettingsViewModel, MappingSourcesAndLoadsSayWhatHappened)
{
    SettingsModelRig rig;
    rig.controllers.plug("TestPad", "20-0");
    rig.controllers.plug("Ovra Example Controller", "21-0");
    MidiSettingsViewModel model(rig.services());

    // The source is 0 when the device has no usable map, 1 when only a built-in one exists and 2
    // when a saved file applies. Here "TestPad" has none and the example controller has a built-in
    // map.
    EXPECT_EQ(model.mappingSource("TestPad"), 0);
    EXPECT_EQ(model.mappingSource("Ovra Example Controller"), 1);
    EXPECT_FALSE(model.hasUserMapFile("TestPad"));
    EXPECT_EQ(model.loadMappingFile("TestPad").message,
              "There is no saved or built-in mapping for \"TestPad\".");

    const auto file = rig.saveMap("TestPad", "TestPad");
    EXPECT_EQ(model.mappingSource("TestPad"), 2);
    EXPECT_TRUE(model.hasUserMapFile("TestPad"));
    const auto loaded = model.loadMappingFile("TestPad");
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.message, "Loaded the mapping for \"TestPad\".");
    EXPECT_EQ(rig.undoName(), "Load MIDI Mapping");
    // TestPad was plugged in first and so has slot 1, and saveMap() routes channel 10. The load
    // must change exactly that word in the table, and the undo must bring back the default word.
    EXPECT_EQ(ovra::CompiledBindingTable::routeKind(rig.routeWord(1, 10)), ovra::RouteKind::padTrigger);
    ASSERT_TRUE(rig.processor().getEditHistory().undo());
    EXPECT_EQ(rig.routeWord(1, 10), ovra::CompiledBindingTable::defaultRouteWord);

    // A saved file for another device is named with the advice to rename it; a damaged one too.
    rig.saveMap("Other Pad", "TestPad");
    // The file still exists at TestPad's path, but it names another device, so the source falls
    // from 2 back to 0. The source therefore depends on the file's content and not just on its
    // presence.
    EXPECT_EQ(model.mappingSource("TestPad"), 0);
    EXPECT_EQ(model.loadMappingFile("TestPad").message,
              "The file " + file.getFileName() +
                  " is for the device \"Other Pad\", not \"TestPad\". Rename the \"device\" field inside the "
                  "file, or "
                  "re-save the mapping from this device.");
    file.replaceWithText("{ not a map");
    EXPECT_EQ(model.loadMappingFile("TestPad").message,
              "The file " + file.getFileName() + " could not be read as a mapping.");
    // A map with nowhere to go.
    rig.saveMap("Away", "Away");
    // The map itself is valid this time. The load fails because a mapping is applied to a slot,
    // and a device that was never plugged in has none.
    EXPECT_EQ(model.loadMappingFile("Away").message,
              "No connected device is named \"Away\", so there is nothing to apply the mapping to.");

    EXPECT_EQ(model.clearMapping("Away").message, "There was nothing to clear for \"Away\".");
    // The file on disk is still the damaged one from above. Clearing works on the live table
    // alone, so the unreadable file neither blocks it nor is removed by it.
    const auto cleared = model.clearMapping("TestPad");
    EXPECT_TRUE(cleared.ok);
    EXPECT_EQ(cleared.message, "Cleared the live mapping for \"TestPad\". Your saved file was not deleted.");
    EXPECT_EQ(rig.undoName(), "Clear MIDI Mapping");
    EXPECT_TRUE(file.existsAsFile());

    // Saving replaces the damaged file with a readable one, which is why the source below is 2
    // again. An empty map is still a saved map.
    const auto saved = model.saveMappingFile("TestPad");
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.message, "Saved an empty mapping to " + file.getFileName() +
                                 ": no control is mapped and no channel is routed for \"TestPad\".")
        << "the live mapping was cleared just before: an empty save says so";
    EXPECT_EQ(model.mappingSource("TestPad"), 2);

    EXPECT_TRUE(model.findConnectedDevice("TestPad").ok);
    // The host has a row in the device list but does not count as a connected device, so it cannot
    // be found by its name.
    EXPECT_EQ(model.findConnectedDevice("Host").message, "No connected device is named \"Host\".");
}

// An imported document becomes the device's saved map; when it cannot be loaded the earlier
// saved map is back byte for byte, or no file remains when there was none.
TEST(MidiSettingsViewModel, AnImportThatDoesNotLoadLeavesTheSavedMapAsItWas)
{
    SettingsModelRig rig;
    rig.controllers.plug("TestPad", "20-0");
    MidiSettingsViewModel model(rig.services());
    SettingsChangeCounter listener;
    model.addListener(&listener);

    ovra::MidiDeviceProfile other;
    other.device = "Other";
    other.routes.push_back({3, ovra::RouteKind::off, 0xFF, 0});
    const auto document = ovra::writeMappingJson(other);

    // Text that does not parse is refused before anything is written, so there is neither a file
    // nor a notice.
    EXPECT_EQ(model.applyLoadedMapping("{", "TestPad").message, "Bad mapping file");
    EXPECT_FALSE(rig.store().fileForDevice("TestPad").exists());
    EXPECT_EQ(listener.calls, 0);

    // The document names "Other", yet it loads for TestPad. An import is rewritten for the chosen
    // device, unlike a saved file, where a foreign name is refused.
    const auto result = model.applyLoadedMapping(document, "TestPad");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Loaded the mapping for \"TestPad\".");
    const auto map = rig.store().loadUserMap("TestPad");
    ASSERT_TRUE(map.has_value()) << "taken over under this device's name";
    EXPECT_EQ(map->profile.routes.size(), 1u);
    // The store writes Windows line endings on any platform, so the saved text does not depend on
    // where the test runs.
    EXPECT_TRUE(rig.store().fileForDevice("TestPad").loadFileAsString().contains("\r\n"));

    // "Away" has no slot: the load fails, and the file it had is back.
    const auto away = rig.saveMap("Away", "Away", false);
    const auto before = fileBytes(away);
    EXPECT_FALSE(model.applyLoadedMapping(document, "Away").ok);
    EXPECT_EQ(fileBytes(away), before);
    // This device had no file before, so putting things back means deleting what the import wrote
    // rather than restoring old content.
    EXPECT_FALSE(model.applyLoadedMapping(document, "Nobody").ok);
    EXPECT_FALSE(rig.store().fileForDevice("Nobody").exists());
    // Three imports got past parsing: TestPad, Away and Nobody. The failed ones touch the disk
    // too, so the total is at least three; the exact number is left open.
    EXPECT_GE(listener.calls, 3);
    model.removeListener(&listener);
}

TEST(MidiSettingsViewModel, BindingRowsNameTheMessageAndTheControlItMoves)
{
    SettingsModelRig rig;
    float value = 0.0f;
    auto& registry = rig.processor().getControlRegistry();
    registry.registerControl(ovra::test::testTargetOn(value, "app", "testFader", "Test Fader"));
    using C = ovra::BindingClass;
    // The five bindings are added out of class order on purpose, with pitch bend second, so the
    // row order checked below can only come from sorting. Three of them point at no registered
    // control: "notYet", id 0 and id 100000.
    rig.bind(2, C::note, 10, 36, rig.idOf("testFader"), ovra::BindingFlags::invert | ovra::BindingFlags::isLsbHalf);
    rig.bind(2, C::pitchBend, 1, 0, rig.idOf("testFader"), ovra::BindingFlags::softTakeover);
    rig.bind(2, C::controlChange, 3, 7, rig.idOf("notYet"));
    rig.bind(2, C::channelPressure, 4, 0, 0);
    rig.bind(2, C::programChange, 5, 0, 100000);
    MidiSettingsViewModel model(rig.services());

    const auto rows = model.bindingRows(2);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].sourceLabel, "Ch 10 Note 36");
    EXPECT_EQ(rows[0].classLabel, "Note");
    EXPECT_EQ(rows[0].targetLabel, "Test Fader");
    EXPECT_TRUE(rows[0].targetResolved);
    // Two flags are set and the third is not, so a row that mixed up the flag bits would fail
    // here.
    EXPECT_TRUE(rows[0].invert && rows[0].isLsbHalf && !rows[0].softTakeover);
    EXPECT_FALSE(rows[0].wholeChannel);
    EXPECT_EQ(rows[1].sourceLabel, "Ch 3 CC 7") << "class order: notes, then control changes";
    EXPECT_EQ(rows[1].classLabel, "CC");
    EXPECT_EQ(rows[2].sourceLabel, "Ch 5 Program");
    EXPECT_EQ(rows[3].sourceLabel, "Ch 4 Pressure");
    EXPECT_EQ(rows[4].sourceLabel, "Ch 1 Pitch Bend");
    EXPECT_EQ(rows[4].number, 0);
    // Pitch bend has no note or controller number, so the row covers the whole channel and its
    // number stays 0. The label leaves the number out for the same reason.
    EXPECT_TRUE(rows[4].wholeChannel && rows[4].softTakeover);
    // An address nobody registered, an id far out of range and id 0 all end in the same
    // placeholder, so a row is always shown and can still be removed.
    for (const int i : {1, 2, 3})
    {
        EXPECT_EQ(rows[static_cast<size_t>(i)].targetLabel, "(unassigned target)") << i;
        EXPECT_FALSE(rows[static_cast<size_t>(i)].targetResolved) << i;
    }
    // Slots run from 0 to 7. A slot outside that range gives an empty list instead of an error.
    EXPECT_TRUE(model.bindingRows(8).empty());
    EXPECT_TRUE(model.bindingRows(-1).empty());
    // A class value outside the enum still gets a label.
    EXPECT_EQ(MidiSettingsViewModel::classLabel(static_cast<C>(9)), "Unknown");

    // The missing control arrives: the registry's notice rebuilds the row with its label.
    SettingsChangeCounter listener;
    model.addListener(&listener);
    registry.registerControl(ovra::test::testTargetOn(value, "app", "notYet", "Late Knob"));
    EXPECT_GE(listener.calls, 1);
    // The model is asked again because rows above is a copy taken before the control existed.
    // Index 1 is the CC 7 binding to "notYet".
    EXPECT_EQ(model.bindingRows(2)[1].targetLabel, "Late Knob");
    EXPECT_TRUE(model.bindingRows(2)[1].targetResolved);
    registry.unregisterControl(ovra::ControlAddress::stable("app", "notYet"));
    EXPECT_EQ(model.bindingRows(2)[1].targetLabel, "(unassigned target)");

    // A notice after the table changed unseen builds the rows from the new table.
    rig.bind(2, C::controlChange, 3, 8, rig.idOf("testFader"));
    // No poll comes between the direct edit and this notice. If the notice only refreshed the
    // labels of the old rows, CC 8 would be missing and the count would stay at five.
    registry.registerControl(ovra::test::testTargetOn(value, "app", "notYet", "Late Knob"));
    ASSERT_EQ(model.bindingRows(2).size(), 6u);
    // CC 8 was bound last but lands straight after CC 7, since rows of one class and channel are
    // ordered by number.
    EXPECT_EQ(model.bindingRows(2)[2].sourceLabel, "Ch 3 CC 8");
    EXPECT_EQ(model.bindingRows(2)[1].targetLabel, "Late Knob");
    model.removeListener(&listener);
}

TEST(MidiSettingsViewModel, BindingEditsAreUndoableAndSayWhatTheyDid)
{
    SettingsModelRig rig;
    float value = 0.0f;
    rig.processor().getControlRegistry().registerControl(ovra::test::testTargetOn(value, "app", "testFader"));
    rig.bind(0, ovra::BindingClass::controlChange, 1, 7, rig.idOf("testFader"), ovra::BindingFlags::isLsbHalf);
    MidiSettingsViewModel model(rig.services());
    SettingsChangeCounter listener;
    model.addListener(&listener);
    // A copy, so it keeps the old values after the edits below and can serve as the "before"
    // state.
    const auto row = model.bindingRows(0).at(0);

    const auto same = model.updateBinding(row, row.mode, row.relativeEncoding, row.invert, row.softTakeover);
    EXPECT_FALSE(same.ok);
    EXPECT_EQ(same.message, "Nothing changed.");
    EXPECT_EQ(listener.calls, 0) << "no rebuild";

    // isLsbHalf is no argument of updateBinding(), so the model has to carry it over from the row.
    // Losing it would turn the fine half of a control pair into an ordinary binding.
    const auto updated = model.updateBinding(row, ovra::BindingMode::relative, 2, true, true);
    EXPECT_TRUE(updated.ok);
    EXPECT_EQ(updated.message, "Updated Ch 1 CC 7.");
    EXPECT_EQ(rig.undoName(), "Edit MIDI Binding");
    const auto now = model.bindingRows(0).at(0);
    EXPECT_EQ(now.mode, ovra::BindingMode::relative);
    EXPECT_EQ(now.relativeEncoding, 2);
    EXPECT_TRUE(now.invert && now.softTakeover && now.isLsbHalf) << "the fine-half flag passes through";
    EXPECT_EQ(listener.calls, 1);

    const auto removed = model.removeBinding(now);
    EXPECT_TRUE(removed.ok);
    EXPECT_EQ(removed.message, "Removed Ch 1 CC 7.");
    EXPECT_EQ(rig.undoName(), "Clear MIDI Binding");
    EXPECT_TRUE(model.bindingRows(0).empty());
    // The row is stale by now: the binding it describes is gone from the table, so the removal
    // fails with a message and changes nothing.
    EXPECT_EQ(model.removeBinding(now).message, "That binding could not be removed.");

    // The undo goes straight to the edit history and so past the model, whose rows stay empty
    // until the poll notices the new table.
    ASSERT_TRUE(rig.processor().getEditHistory().undo());
    model.pollDevices();
    ASSERT_EQ(model.bindingRows(0).size(), 1u) << "an undo elsewhere shows at the next poll";
    model.removeListener(&listener);
}

TEST(MidiSettingsViewModel, RouteEditsCheckTheirArgumentsAndKeepWhatTheyDoNotChange)
{
    SettingsModelRig rig;
    MidiSettingsViewModel model(rig.services());
    using K = ovra::RouteKind;
    // Each slot has one row per MIDI channel, and the index is the channel minus one: [4] is
    // channel 5 throughout this test.
    ASSERT_EQ(model.routeRows(3).size(), 16u);
    EXPECT_TRUE(model.routeRows(8).empty());
    EXPECT_EQ(model.routeRows(3)[4].instrumentPad, -1);
    EXPECT_EQ(model.routeRows(3)[4].kind, K::padTriggerAndControls);

    for (const int channel : {0, 17, -3})
        EXPECT_EQ(model.setRoute(3, channel, K::off).message,
                  "Channel " + juce::String(channel) + " is not a MIDI channel.");
    // Here the channel is valid and the slot is not, yet the answer is the one for a bad channel.
    EXPECT_EQ(model.setRoute(9, 1, K::off).message, "Channel 1 is not a MIDI channel.");
    // Channel 5 still has its default kind, so a pad is refused until the route is set to
    // Instrument.
    EXPECT_EQ(model.setRoutePad(3, 5, 2).message, "The target pad only applies to an Instrument route.");

    // Instrument with a pad; away to Pads and back brings the pad back.
    EXPECT_EQ(model.setRoute(3, 5, K::instrument).message, "Channel 5 set to Instrument.");
    EXPECT_EQ(rig.undoName(), "Edit MIDI Routing");
    // Pads run from 0 to 31 and -1 means no fixed pad, so 32 and -2 are the nearest values on
    // either side that must be refused.
    EXPECT_EQ(model.setRoutePad(3, 5, 32).message, "Pad 32 is not a pad.");
    EXPECT_EQ(model.setRoutePad(3, 5, -2).message, "Pad -2 is not a pad.");
    EXPECT_TRUE(model.setRoutePad(3, 5, 12).ok);
    EXPECT_EQ(model.routeRows(3)[4].instrumentPad, 12);
    // Changing the kind must not wipe the stored pad, or a user who tries another kind for a
    // moment would lose the choice of pad 12.
    EXPECT_TRUE(model.setRoute(3, 5, K::padTrigger).ok);
    EXPECT_TRUE(model.setRoute(3, 5, K::instrument).ok);
    EXPECT_EQ(model.routeRows(3)[4].instrumentPad, 12);
    EXPECT_TRUE(model.setRoutePad(3, 5, -1).ok);
    EXPECT_EQ(model.routeRows(3)[4].instrumentPad, -1);
    EXPECT_EQ(model.setRoutePad(3, 5, -1).message, "Nothing changed.");

    // A Thru change reports the channel with its kind.
    EXPECT_TRUE(model.setRoute(3, 5, K::padTrigger).ok);
    // The extra bits in 0xF8 are dropped: the row below reads back the notes flag alone.
    EXPECT_EQ(model.setThru(3, 5, ovra::ThruFlags::notes | 0xF8).message, "Channel 5 set to Pads.");
    EXPECT_EQ(model.routeRows(3)[4].thru, ovra::ThruFlags::notes);

    // Slot 7 takes no Thru, refused before the channel is looked at; its other edits keep its
    // Thru bits as they are.
    EXPECT_EQ(model.setThru(7, 0, 1).message,
              "MIDI Thru is not available on this slot. Messages from unrecognised devices are also handled "
              "here, so a Thru setting would pass them on unexpectedly.");
    ovra::MidiRouter::TableEdit edit;
    // setThru() refuses slot 7, so the bits are placed directly in the table. That is the only way
    // here to check that a later kind change keeps both them and pad 4.
    edit.routes.push_back({7, 2, static_cast<uint8_t>(K::instrument), 4, ovra::ThruFlags::controllers});
    ASSERT_TRUE(rig.processor().getMidiRouter().editTable(edit));
    EXPECT_TRUE(model.setRoute(7, 2, K::controlBindings).ok);
    EXPECT_EQ(model.routeRows(7)[1].thru, ovra::ThruFlags::controllers);
    EXPECT_EQ(model.routeRows(7)[1].instrumentPad, 4);
    EXPECT_EQ(MidiSettingsViewModel::routeKindName(static_cast<K>(6)), "Off");
}

TEST(MidiSettingsViewModel, WarningsNameDevicesWithoutASlotAndUnitsThatShareAName)
{
    SettingsModelRig rig;
    MidiSettingsViewModel model(rig.services());
    EXPECT_EQ(model.deviceLimitWarning(), "");
    EXPECT_EQ(model.duplicateDeviceWarning(), "");
    rig.controllers.plug("Twin", "40-0");
    rig.controllers.plug("Twin", "41-0");
    model.pollDevices();
    EXPECT_EQ(model.duplicateDeviceWarning(),
              "Two or more units named \"Twin\" are connected (2 of them). They share ONE saved mapping and will "
              "drive the same controls together. Set each unit to a different MIDI channel to tell them apart.");
    rig.controllers.plug("Pair", "42-0");
    rig.controllers.plug("Pair", "43-0");
    // Read without another poll: the warning follows the devices plugged in at that moment. The
    // messages for "Twin" and "Pair" are joined by a single space.
    const auto both = model.duplicateDeviceWarning();
    EXPECT_TRUE(both.contains("apart. Two or more units named \"Pair\" are connected (2 of them)")) << both;

    // Two Twins, two Pairs and three extras make seven, exactly the limit, so the warning must
    // still be empty. The eighth device then gives the singular wording and the ninth the plural.
    for (int i = 0; i < 3; ++i)
        rig.controllers.plug("Extra " + juce::String(i), "5" + juce::String(i) + "-0");
    EXPECT_EQ(model.deviceLimitWarning(), "") << "seven hardware slots are full, none left out";
    rig.controllers.plug("Eighth", "60-0");
    EXPECT_EQ(model.deviceLimitWarning(),
              "1 MIDI device could not be used: this app supports 7 hardware controllers at once. Unplug one to "
              "make room.");
    rig.controllers.plug("Ninth", "61-0");
    EXPECT_TRUE(model.deviceLimitWarning().startsWith("2 MIDI devices could not be used: "));
}

TEST(MidiSettingsViewModel, ResetAsksFirstAndTakesTheBuiltInMapOnly)
{
    SettingsModelRig rig;
    rig.controllers.plug("Ovra Example Controller", "21-0");
    rig.controllers.plug("TestPad", "20-0");
    MidiSettingsViewModel model(rig.services());
    EXPECT_EQ(model.resetConfirmationText("Ovra Example Controller"),
              "Reset \"Ovra Example Controller\" to its built-in mapping?");
    // Saving the live mapping creates the file that makes the question longer. The deletion is
    // spelled out there because undo covers the table and not the disk.
    ASSERT_TRUE(model.saveMappingFile("Ovra Example Controller").ok);
    const auto file = rig.store().fileForDevice("Ovra Example Controller");
    EXPECT_EQ(model.resetConfirmationText("Ovra Example Controller"),
              "Reset \"Ovra Example Controller\" to its built-in mapping? This DELETES your saved file " +
                  file.getFileName() +
                  " permanently. Undo will restore the live mapping, but it cannot bring the file back.");

    // Without a built-in map there is nothing to fall back on, so the reset is refused and the
    // answer points to Clear.
    EXPECT_EQ(model.resetToBuiltIn("TestPad").message,
              "There is no built-in mapping for \"TestPad\", so there is nothing to reset to. Use Clear instead.");
    const auto reset = model.resetToBuiltIn("Ovra Example Controller");
    EXPECT_TRUE(reset.ok);
    EXPECT_EQ(reset.message, "Reset \"Ovra Example Controller\" to its built-in mapping.");
    EXPECT_EQ(rig.undoName(), "Reset MIDI Mapping");
    EXPECT_FALSE(file.exists());
    // The example controller was plugged in first and therefore sits in slot 1.
    EXPECT_EQ(model.bindingRows(1).size(), 5u) << "the built-in map's five bindings";
}

// Device names come from drivers: what the user reads shows their control characters as "?",
// while the name itself still finds the device.
TEST(MidiSettingsViewModel, MessagesShowADevicesControlCharactersAsQuestionMarks)
{
    SettingsModelRig rig;
    // An escape character followed by ordinary text: only the control character is replaced in the
    // message, and "[2J" is shown as it is.
    const auto name = juce::String("Pad") + juce::String::charToString(0x1b) + "[2J";
    rig.controllers.plug(name, "20-0");
    MidiSettingsViewModel model(rig.services());
    EXPECT_EQ(model.loadMappingFile(name).message, "There is no saved or built-in mapping for \"Pad?[2J\".");
    EXPECT_TRUE(model.findConnectedDevice(name).ok);
    const auto saved = model.saveMappingFile(name);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(rig.store().loadUserMap(name)->profile.device, name) << "the file keeps the exact name";
}

TEST(MidiSettingsViewModel, TheOutputIsOpenedStoredAndClosedWithAWarningForALoop)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    devices.add({"Desk Synth", "out-1"});
    devices.add({"Loop Box", "out-2"});
    SettingsModelRig rig(devices);
    // The input shares its name with the second output but not its identifier, "in-9" against
    // "out-2", so the loop can only be recognised by name.
    rig.controllers.plug("Loop Box", "in-9");
    MidiSettingsViewModel model(rig.services());
    auto& settings = rig.processor().getSettingsStore();
    auto* port = ovra::test::ScopedScriptedMidiOutputs::of(rig.processor());
    ASSERT_NE(port, nullptr);
    port->manualDrain = true;

    const auto outputs = model.outputDevices();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[1].name, "Loop Box");
    EXPECT_EQ(model.outputDeviceName("out-1"), "Desk Synth");
    // A stored device that is no longer attached is shown by its identifier, so the user still
    // sees that something was chosen.
    EXPECT_EQ(model.outputDeviceName("gone-7"), "gone-7");
    EXPECT_EQ(model.outputDeviceName(""), "");

    SettingsChangeCounter listener;
    model.addListener(&listener);
    const auto opened = model.setOutputDevice("out-1");
    EXPECT_TRUE(opened.ok);
    EXPECT_EQ(opened.message, "MIDI output set to \"Desk Synth\".");
    EXPECT_EQ(settings.get(ovra::ids::midiOutputDevice).toString(), "out-1");
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(listener.calls, 1);

    // The loop is a warning and not a refusal: ok stays true, the output is switched and the new
    // identifier is stored.
    const auto looped = model.setOutputDevice("out-2");
    EXPECT_TRUE(looped.ok);
    EXPECT_EQ(looped.message,
              "\"Loop Box\" is also open as a MIDI INPUT. Anything this app sends will come straight back in and "
              "can retrigger pads in a loop. Use a different output, or turn that input's routing Off.");
    EXPECT_EQ(settings.get(ovra::ids::midiOutputDevice).toString(), "out-2");

    const auto closed = model.setOutputDevice("");
    EXPECT_TRUE(closed.ok);
    EXPECT_EQ(closed.message, "MIDI output closed.");
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(settings.get(ovra::ids::midiOutputDevice).toString(), "");
    EXPECT_EQ(MidiSettingsViewModel::feedbackWarning("", {""}), "");
    model.removeListener(&listener);
}

TEST(MidiSettingsViewModel, APlugInBuildHasNoOutputToChoose)
{
    // Compared with the other rigs, only the wrapper type matters here: in a plug-in the host
    // carries the MIDI output, so choosing and closing a device get the same refusal.
    SettingsModelRig rig({}, juce::AudioProcessor::wrapperType_VST3);
    MidiSettingsViewModel model(rig.services());
    EXPECT_TRUE(model.outputDevices().empty());
    const auto refused = model.setOutputDevice("out-1");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message,
              "Your host carries MIDI out of this plugin. Pick a MIDI output device in the standalone app.");
    EXPECT_EQ(model.closeOutput().message, refused.message);
}

// The model needs the MIDI parts only: a router, the controls, mapping files in a folder of their
// own, the edit history and the settings, without a processor or an output device. Its rows,
// edits and answers are the same as over the whole machine.
TEST(MidiSettingsViewModel, WorksOverTheMidiPartsAloneWithoutAnOutput)
{
    // A folder of its own keeps this test away from the mappings folder that the rig empties.
    const juce::TemporaryFile folder;
    const juce::TemporaryFile settingsFile(".settings");
    ovra::ControlRegistry controls;
    ovra::MidiRouter router;
    ovra::EditHistory history;
    // The store and the editor share one router and one registry with the model. With separate
    // instances, an edit would land in a table the model never reads.
    ovra::MidiMappingStore mappings(router, controls, folder.getFile());
    ovra::MidiMappingEditor editor(router, history, controls);
    ovra::SettingsStore settings(settingsFile.getFile());
    float value = 0.0f;
    controls.registerControl(ovra::test::testTargetOn(value, "app", "testFader", "Test Fader"));
    const auto id = controls.internAddress(ovra::ControlAddress::stable("app", "testFader"));
    ovra::MidiRouter::TableEdit edit;
    const auto entry = ovra::CompiledBindingTable::packEntry(id, ovra::BindingMode::absolute7Bit,
                                                             ovra::RelativeEncoding::twosComplement, 0);
    edit.bindings.push_back({0, static_cast<uint8_t>(ovra::BindingClass::controlChange), 1, 7, entry});
    ASSERT_TRUE(router.editTable(edit));

    // Declared after all the parts it works on, so it is destroyed before them.
    MidiSettingsViewModel model({controls, router, mappings, editor, settings});
    ASSERT_EQ(model.deviceRows().size(), 1u);
    EXPECT_TRUE(model.deviceRows()[0].isHost);
    const auto rows = model.bindingRows(0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].number, 7);
    EXPECT_EQ(rows[0].targetLabel, "Test Fader");

    const auto removed = model.removeBinding(rows[0]);
    EXPECT_TRUE(removed.ok);
    EXPECT_EQ(removed.message, "Removed Ch 1 CC 7.");
    EXPECT_EQ(history.getUndoManager().getUndoDescription(), "Clear MIDI Binding");
    EXPECT_TRUE(model.bindingRows(0).empty());
    ASSERT_TRUE(history.undo());
    // As over the whole processor, an undo made directly in the history shows only after a poll.
    model.pollDevices();
    EXPECT_EQ(model.bindingRows(0).size(), 1u);

    EXPECT_TRUE(model.outputDevices().empty());
    // With no output among the services, the model answers as it does in a plug-in, even though no
    // wrapper type is involved.
    EXPECT_EQ(model.setOutputDevice("out-1").message,
              "Your host carries MIDI out of this plugin. Pick a MIDI output device in the standalone app.");
}
