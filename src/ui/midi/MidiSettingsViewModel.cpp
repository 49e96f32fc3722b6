#include "ui/midi/MidiSettingsViewModel.h"

#include "midi/MidiDeviceManager.h"
#include "midi/MidiMappingEditor.h"
#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "midi/UserJsonFile.h"
#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <optional>

namespace ovra
{
namespace
{
constexpr const char* midiSettingsArea = "MidiSettings";

juce::String quotedDevice(const juce::String& name)
{
    return "\"" + name + "\"";
}

juce::String couldNotWrite(const juce::String& device)
{
    return "Could not write the mapping file for " + quotedDevice(device) + ".";
}

juce::String skippedMessage(int skipped)
{
    return "Loaded, but " + juce::String(skipped) +
           " entries in the file could not be understood and were skipped.";
}
} // namespace

MidiSettingsViewModel::MidiSettingsViewModel(PluginProcessor& processor)
    : mProcessor(processor)
{
    rebuild();
}

void MidiSettingsViewModel::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void MidiSettingsViewModel::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void MidiSettingsViewModel::notifyListeners()
{
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->midiSettingsChanged();
}

void MidiSettingsViewModel::rebuild()
{
    if (mRebuilding)
        return;
    mRebuilding = true;
    auto& router = mProcessor.getMidiRouter();
    mRows.clear();
    for (const auto& record : router.getDeviceManager().getDevices())
        mRows.push_back({record.identifier, record.name, record.slot, record.enabled, record.slot == 0});
    mTableSeen = router.tablePublications();
    mRebuilding = false;
    notifyListeners();
}

bool MidiSettingsViewModel::deviceListMatchesRows() const
{
    const auto& devices = mProcessor.getMidiRouter().getDeviceManager().getDevices();
    if (devices.size() != mRows.size())
        return false;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        const auto& device = devices[i];
        const auto& row = mRows[i];
        if (device.slot != row.slot || device.enabled != row.connected ||
            device.identifier != row.identifier || device.name != row.name)
            return false;
    }
    return true;
}

void MidiSettingsViewModel::pollDevices()
{
    if (mProcessor.getMidiRouter().tablePublications() == mTableSeen && deviceListMatchesRows())
        return;
    rebuild();
}

bool MidiSettingsViewModel::hasBuiltInMapping(const juce::String& device)
{
    const auto& maps = mProcessor.getMidiMappingStore().enumerateFactoryMaps();
    return std::any_of(maps.begin(), maps.end(),
                       [&](const MappingReadResult& map) { return map.profile.device == device; });
}

int MidiSettingsViewModel::mappingSource(const juce::String& device)
{
    if (mProcessor.getMidiMappingStore().loadUserMap(device).has_value())
        return 2;
    return hasBuiltInMapping(device) ? 1 : 0;
}

bool MidiSettingsViewModel::hasUserMapFile(const juce::String& device) const
{
    return mProcessor.getMidiMappingStore().fileForDevice(device).existsAsFile();
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::saveMappingFile(const juce::String& device)
{
    auto& store = mProcessor.getMidiMappingStore();
    if (!store.saveUserMap(device))
        return {false, couldNotWrite(device)};
    notifyListeners();
    return {true, "Saved to " + store.fileForDevice(device).getFileName() + "."};
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::loadMappingFile(const juce::String& device)
{
    auto& store = mProcessor.getMidiMappingStore();
    if (mProcessor.getMidiMappingEditor().loadMapForDevice(device))
    {
        rebuild();
        std::optional<MappingReadResult> applied = store.loadUserMap(device);
        if (!applied.has_value())
            for (const auto& map : store.enumerateFactoryMaps())
                if (map.profile.device == device)
                {
                    applied = map;
                    break;
                }
        if (applied.has_value() && applied->skipped > 0)
            return {true, skippedMessage(applied->skipped)};
        return {true, "Loaded the mapping for " + quotedDevice(device) + "."};
    }

    // Why not: a saved file that does not read or names another device comes first.
    const auto file = store.fileForDevice(device);
    if (file.existsAsFile())
    {
        const auto text = userjson::readFile(file, midiSettingsArea);
        const auto map = text.has_value() ? readMappingJson(*text) : std::nullopt;
        if (!map.has_value())
            return {false, "The file " + file.getFileName() + " could not be read as a mapping."};
        if (map->profile.device != device)
            return {false,
                    "The file " + file.getFileName() + " is for the device " +
                        quotedDevice(map->profile.device) + ", not " + quotedDevice(device) +
                        ". Rename the \"device\" field inside the file, or re-save the mapping from this "
                        "device."};
    }
    if (store.loadUserMap(device).has_value() || hasBuiltInMapping(device))
        return {false, "No connected device is named " + quotedDevice(device) +
                           ", so there is nothing to apply the mapping to."};
    return {false, "There is no saved or built-in mapping for " + quotedDevice(device) + "."};
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::applyLoadedMapping(const juce::String& text,
                                                                              const juce::String& device)
{
    auto map = readMappingJson(text);
    if (!map.has_value())
        return {false, "Bad mapping file"};
    const int skipped = map->skipped;
    map->profile.device = device;

    const auto target = mProcessor.getMidiMappingStore().fileForDevice(device);
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory())
        return {false, couldNotWrite(device)};
    std::optional<juce::MemoryBlock> backup;
    if (target.existsAsFile())
    {
        juce::MemoryBlock bytes;
        if (!target.loadFileAsData(bytes))
            return {false, couldNotWrite(device)};
        backup = std::move(bytes);
    }
    if (!userjson::replaceFile(target, writeMappingJson(map->profile), midiSettingsArea,
                               [](const juce::String& old) { return readMappingJson(old).has_value(); }))
        return {false, couldNotWrite(device)};

    auto result = loadMappingFile(device);
    if (!result.ok)
    {
        const bool restored =
            backup.has_value() ? platform::writeFileAtomically(target, backup->getData(), backup->getSize())
                               : target.deleteFile();
        if (!restored)
            util::logLine(midiSettingsArea, "could not put back " + target.getFullPathName());
    }
    notifyListeners();
    if (result.ok && skipped > 0)
        result.message = skippedMessage(skipped);
    return result;
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::findConnectedDevice(const juce::String& device)
{
    const bool found = std::any_of(mRows.begin(), mRows.end(),
                                   [&](const DeviceRow& row) { return !row.isHost && row.name == device; });
    if (!found)
        return {false, "No connected device is named " + quotedDevice(device) + "."};
    if (auto* thru = mProcessor.getMidiRouter().getThruSink())
        thru->requestReleaseAll();
    return {true, {}};
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::clearMapping(const juce::String& device)
{
    if (!mProcessor.getMidiMappingEditor().clearMappingForDevice(device))
        return {false, "There was nothing to clear for " + quotedDevice(device) + "."};
    rebuild();
    return {true,
            "Cleared the live mapping for " + quotedDevice(device) + ". Your saved file was not deleted."};
}
} // namespace ovra
