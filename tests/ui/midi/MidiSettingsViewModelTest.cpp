#include "ui/midi/MidiSettingsViewModel.h"

#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "support/ScriptedMidiDevices.h"
#include "ui/face/FaceRig.h"

#include <gtest/gtest.h>

namespace
{
using ovra::MidiSettingsViewModel;

struct SettingsModelRig
{
    SettingsModelRig()
    {
        // Saved maps of earlier tests in this process do not count.
        ovra::MidiMappingStore::mappingsFolder().deleteRecursively();
    }

    ovra::PluginProcessor& processor() { return face.processor(); }
    ovra::MidiMappingStore& store() { return processor().getMidiMappingStore(); }
    juce::String undoName() { return processor().getEditHistory().getUndoManager().getUndoDescription(); }
    juce::File saveMap(const juce::String& fileDevice, const juce::String& forDevice, bool withRoute = true)
    {
        ovra::MidiDeviceProfile profile;
        profile.device = fileDevice;
        if (withRoute)
            profile.routes.push_back({10, ovra::RouteKind::padTrigger, 0xFF, 0});
        const auto file = store().fileForDevice(forDevice);
        file.getParentDirectory().createDirectory();
        file.replaceWithText(ovra::writeMappingJson(profile));
        return file;
    }
    uint16_t routeWord(int slot, int channel)
    {
        return processor().getMidiRouter().getTable().routeWord(slot, channel);
    }

    ovra::test::FaceRig face;
    ovra::test::ScriptedControllers controllers{processor().getMidiRouter().getDeviceManager()};
};

struct SettingsChangeCounter final : MidiSettingsViewModel::Listener
{
    void midiSettingsChanged() override { ++calls; }
    int calls = 0;
};

juce::MemoryBlock fileBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return bytes;
}
} // namespace

TEST(MidiSettingsViewModel, RowsFollowTheDeviceListAndAPollWithoutChangeTellsNobody)
{
    SettingsModelRig rig;
    MidiSettingsViewModel model(rig.processor());
    ASSERT_EQ(model.deviceRows().size(), 1u);
    EXPECT_TRUE(model.deviceRows()[0].isHost);
    EXPECT_EQ(model.deviceRows()[0].name, "Host");

    SettingsChangeCounter listener;
    model.addListener(&listener);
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
    model.pollDevices();
    EXPECT_EQ(listener.calls, 2);
    EXPECT_FALSE(model.deviceRows()[1].connected);
    EXPECT_EQ(model.deviceRows()[1].slot, 1);

    // A new table published elsewhere (an edit, a learn, an undo) is a change too.
    ovra::MidiRouter::TableEdit edit;
    edit.resetRouteSlots.push_back(3);
    rig.processor().getMidiRouter().editTable(edit);
    model.pollDevices();
    EXPECT_EQ(listener.calls, 3);
    model.pollDevices();
    EXPECT_EQ(listener.calls, 3);
    model.removeListener(&listener);
}

TEST(MidiSettingsViewModel, MappingSourcesAndLoadsSayWhatHappened)
{
    SettingsModelRig rig;
    rig.controllers.plug("TestPad", "20-0");
    rig.controllers.plug("Ovra Example Controller", "21-0");
    MidiSettingsViewModel model(rig.processor());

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
    EXPECT_EQ(ovra::CompiledBindingTable::routeKind(rig.routeWord(1, 10)), ovra::RouteKind::padTrigger);
    ASSERT_TRUE(rig.processor().getEditHistory().undo());
    EXPECT_EQ(rig.routeWord(1, 10), ovra::CompiledBindingTable::defaultRouteWord);

    // A saved file for another device is named with the advice to rename it; a damaged one too.
    rig.saveMap("Other Pad", "TestPad");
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
    EXPECT_EQ(model.loadMappingFile("Away").message,
              "No connected device is named \"Away\", so there is nothing to apply the mapping to.");

    EXPECT_EQ(model.clearMapping("Away").message, "There was nothing to clear for \"Away\".");
    const auto cleared = model.clearMapping("TestPad");
    EXPECT_TRUE(cleared.ok);
    EXPECT_EQ(cleared.message, "Cleared the live mapping for \"TestPad\". Your saved file was not deleted.");
    EXPECT_EQ(rig.undoName(), "Clear MIDI Mapping");
    EXPECT_TRUE(file.existsAsFile());

    const auto saved = model.saveMappingFile("TestPad");
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.message, "Saved to " + file.getFileName() + ".");
    EXPECT_EQ(model.mappingSource("TestPad"), 2);

    EXPECT_TRUE(model.findConnectedDevice("TestPad").ok);
    EXPECT_EQ(model.findConnectedDevice("Host").message, "No connected device is named \"Host\".");
}

// An imported document becomes the device's saved map; when it cannot be loaded the earlier
// saved map is back byte for byte, or no file remains when there was none.
TEST(MidiSettingsViewModel, AnImportThatDoesNotLoadLeavesTheSavedMapAsItWas)
{
    SettingsModelRig rig;
    rig.controllers.plug("TestPad", "20-0");
    MidiSettingsViewModel model(rig.processor());
    SettingsChangeCounter listener;
    model.addListener(&listener);

    ovra::MidiDeviceProfile other;
    other.device = "Other";
    other.routes.push_back({3, ovra::RouteKind::off, 0xFF, 0});
    const auto document = ovra::writeMappingJson(other);

    EXPECT_EQ(model.applyLoadedMapping("{", "TestPad").message, "Bad mapping file");
    EXPECT_FALSE(rig.store().fileForDevice("TestPad").exists());
    EXPECT_EQ(listener.calls, 0);

    const auto result = model.applyLoadedMapping(document, "TestPad");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Loaded the mapping for \"TestPad\".");
    const auto map = rig.store().loadUserMap("TestPad");
    ASSERT_TRUE(map.has_value()) << "taken over under this device's name";
    EXPECT_EQ(map->profile.routes.size(), 1u);
    EXPECT_TRUE(rig.store().fileForDevice("TestPad").loadFileAsString().contains("\r\n"));

    // "Away" has no slot: the load fails, and the file it had is back.
    const auto away = rig.saveMap("Away", "Away", false);
    const auto before = fileBytes(away);
    EXPECT_FALSE(model.applyLoadedMapping(document, "Away").ok);
    EXPECT_EQ(fileBytes(away), before);
    EXPECT_FALSE(model.applyLoadedMapping(document, "Nobody").ok);
    EXPECT_FALSE(rig.store().fileForDevice("Nobody").exists());
    EXPECT_GE(listener.calls, 3);
    model.removeListener(&listener);
}
