/*
 * Moves controller maps between user files, built-in resources and the router's live table.
 * Loading resolves a device name to a map and to slots, then hands the router one edit holding
 * everything for those slots. Control addresses are interned into ids on the way in and turned
 * back into addresses on the way out. Saving reads the table of the lowest slot, so a file
 * reflects the live state and not the map last loaded. User files pass through a cache keyed by
 * path, whose entry saving and deleting drop; built-in maps are parsed once, on first use.
 */
#include "midi/MidiMappingStore.h"

#include "controls/ControlRegistry.h"
#include "midi/BoundEntries.h"
#include "midi/MidiRouter.h"
#include "midi/UserJsonFile.h"
#include "platform/LogLine.h"
#include "platform/SettingsFolder.h"
#include "platform/Utf8Text.h"
#include "platform/WritableText.h"

#include <BinaryData.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace ovra
{
namespace
{
// Names this store's files in log lines and in the calls to userjson. mappingsFolder and
// readMappingJson spell the same word out themselves.
constexpr const char* mapsArea = "MidiMaps";

bool isMappingFileName(const juce::String& fileName)
{
    // The test is case-sensitive, so a resource ending in ".OVRAMAP.JSON" is not taken as a map.
    return fileName.endsWith(".ovramap.json");
}

// With "-", ten digits of hash, ".ovramap.json" and the ".XXXXXX" of the sibling a save writes
// first, 254 bytes.
constexpr int maxCleanedNameLength = 223;

bool readsWhole(const std::optional<MappingReadResult>& map)
{
    // Stricter than a successful read: a map with even one skipped entry does not count as whole.
    // saveUserMap uses this to decide about the file it is going to replace.
    return map.has_value() && map->skipped == 0;
}
} // namespace

juce::String mappingFileNameForDevice(const juce::String& name)
{
    // Names are cleaned as in the C locale: only ASCII letters and digits survive.
    juce::String cleaned;
    // Counts every character of the name, including those past the cut, while the hash below also
    // takes in every one of them.
    int kept = 0;
    uint32_t hash = 0;
    // The loop steps by Unicode character, not by byte, so an accented letter becomes a single
    // "_". "A B" gives "A_B-63523.ovramap.json" and "A_B" gives "A_B-65476.ovramap.json": equal
    // cleaned parts, told apart by the hash.
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const auto c = static_cast<uint32_t>(p.getAndAdvance());
        hash = hash * 31u + c;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_';
        // A file name holds at most 255 bytes: the cleaned part is cut where a longer one could
        // never be saved (the hash of the whole name tells the cut names apart).
        if (++kept <= maxCleanedNameLength)
            cleaned << (keep ? static_cast<char>(c) : '_');
    }
    // Only an empty name gets here with nothing, since each character adds a letter or "_". Its
    // file is "device-0.ovramap.json".
    if (cleaned.isEmpty())
        cleaned = "device";
    // Dropping the top bit keeps the number at 2147483647 or below, which is the ten digits the
    // length limit allows for. Changing the hash or the mask would leave existing user files
    // unfound.
    return cleaned + "-" + juce::String(static_cast<juce::int64>(hash & 0x7FFFFFFFu)) + ".ovramap.json";
}

// The router and the registry are held by reference and must outlive the store.
MidiMappingStore::MidiMappingStore(MidiRouter& router, ControlRegistry& registry, juce::File folder)
    : mRouter(router)
    , mRegistry(registry)
    , mFolder(std::move(folder))
{
}

juce::File MidiMappingStore::mappingsFolder()
{
    return platform::settingsFolder().getChildFile("MidiMaps");
}

juce::File MidiMappingStore::fileForDevice(const juce::String& name) const
{
    return mFolder.getChildFile(mappingFileNameForDevice(name));
}

const std::vector<MappingReadResult>& MidiMappingStore::enumerateFactoryMaps()
{
    // The list is filled once and not changed afterwards, so references into it stay good for the
    // life of the store.
    if (mFactoryMapsLoaded)
        return mFactoryMaps;
    // Set before the loop, so a program without readable built-in maps does not search its
    // resources again on each call.
    mFactoryMapsLoaded = true;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (!isMappingFileName(BinaryData::originalFilenames[i]))
            continue;
        int size = 0;
        const char* data = BinaryData::getNamedResource(BinaryData::namedResourceList[i], size);
        if (data == nullptr || size <= 0)
            continue;
        const auto text = platform::utf8TextFromBytes(data, static_cast<size_t>(size));
        if (!text.has_value())
            continue;
        // A resource that does not read is passed over. One that reads in part is kept with the
        // entries that passed.
        if (auto map = readMappingJson(*text))
            mFactoryMaps.push_back(std::move(*map));
    }
    return mFactoryMaps;
}

// The reference returned points into the cache or at a shared empty value. It is good only until
// the entry is read again or erased, so callers that keep a map must copy it.
const std::optional<MappingReadResult>& MidiMappingStore::readUserFile(const juce::File& file) const
{
    static const std::optional<MappingReadResult> none;
    const auto key = file.getFullPathName();
    std::error_code error;
    const std::filesystem::path path(file.getFullPathName().toStdString());
    const auto status = std::filesystem::status(path, error);
    // A file that is gone also loses its cache entry, so one created later under the same path is
    // read afresh.
    if (error || !std::filesystem::is_regular_file(status))
    {
        mUserFiles.erase(key);
        return none;
    }
    const auto size = std::filesystem::file_size(path, error);
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error)
    {
        mUserFiles.erase(key);
        return none;
    }
    const auto modifiedNs =
        static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count());
    // Size and time must both match. A rewrite that changes neither would go unseen here, which is
    // why the store erases the entry itself when it saves or deletes.
    if (const auto known = mUserFiles.find(key);
        known != mUserFiles.end() && known->second.size == size && known->second.modifiedNs == modifiedNs)
        return known->second.map;

    auto& entry = mUserFiles[key];
    // The entry is stored before the content is read, so a file that fails is remembered as well
    // and is not parsed and logged again until it changes. Size and time were taken earlier still:
    // a change during the read makes the next call read again.
    entry = ReadUserFile{size, modifiedNs, std::nullopt};
    if (const auto text = userjson::readFile(file, mapsArea))
    {
        entry.map = readMappingJson(*text);
        if (!entry.map.has_value())
            platform::logLine(mapsArea, file.getFileName() + " does not read as a controller map");
    }
    return entry.map;
}

std::optional<MappingReadResult> MidiMappingStore::loadUserMap(const juce::String& name) const
{
    // The file holds the name as it could be written (platform/WritableText.h).
    const auto& map = readUserFile(fileForDevice(name));
    // The file name alone is no proof, as two names can share a cleaned part and a hash. The
    // device named inside the file has to match too.
    if (!map.has_value() || map->profile.device != platform::writableText(name))
        return std::nullopt;
    return map;
}

std::vector<int32_t> MidiMappingStore::slotsForDevice(const juce::String& name) const
{
    std::vector<int32_t> slots;
    for (const auto& record : mRouter.getDeviceManager().getDevices())
        if (record.name == name && record.slot >= 0)
            slots.push_back(record.slot);
    // Sorting must come first, since unique removes only neighbours: 3, 1, 3 becomes 1, 3.
    // profileForDevice relies on the order to find the lowest slot.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

bool MidiMappingStore::applyMapForDevice(const juce::String& name)
{
    // The user's map wins even when some of its entries were skipped. A built-in map is looked for
    // only when there is none, and the first one with exactly this device name is taken.
    auto map = loadUserMap(name);
    if (!map.has_value())
        for (const auto& factory : enumerateFactoryMaps())
            if (factory.profile.device == name)
            {
                map = factory;
                break;
            }
    if (!map.has_value())
        return false;
    const auto slots = slotsForDevice(name);
    if (slots.empty())
        return false;

    // Everything goes into one edit. With two slots, three routes and ten bindings it holds two
    // slots to reset, two to clear, six routes and twenty bindings.
    MidiRouter::TableEdit edit;
    for (const int slot : slots)
    {
        edit.resetRouteSlots.push_back(slot);
        edit.clearBindingSlots.push_back(slot);
        for (const auto& route : map->profile.routes)
            edit.routes.push_back(
                {slot, route.channel, static_cast<uint8_t>(route.kind), route.instrumentPad, route.thru});
        for (const auto& binding : map->profile.bindings)
            edit.bindings.push_back(
                {slot, static_cast<uint8_t>(binding.bindingClass), binding.channel, binding.number,
                 CompiledBindingTable::packEntry(mRegistry.internAddress(binding.target), binding.mode,
                                                 binding.relative, binding.flags)});
    }
    return mRouter.editTable(edit);
}

MidiDeviceProfile MidiMappingStore::profileForDevice(const juce::String& name) const
{
    MidiDeviceProfile profile;
    profile.device = name;
    const auto slots = slotsForDevice(name);
    if (slots.empty())
        return profile;
    // applyMapForDevice writes the same map into each slot, so one slot stands for the device.
    // Changes made in a higher slot alone do not show up in the profile.
    const int slot = slots.front();
    const auto& table = mRouter.getTable();
    for (int channel = 1; channel <= CompiledBindingTable::numChannels; ++channel)
    {
        const uint16_t word = table.routeWord(slot, channel);
        // Default routes are left out. Loading lists the slot for a route reset as well, so a
        // channel without a route in the file is still covered.
        if (word == CompiledBindingTable::defaultRouteWord)
            continue;
        profile.routes.push_back({channel, CompiledBindingTable::routeKind(word),
                                  CompiledBindingTable::routeInstrumentPad(word),
                                  CompiledBindingTable::routeThru(word)});
    }
    forEachBoundEntryOfSlot(
        table, slot,
        [&](const BindingLocation& location, CompiledBindingTable::Entry entry)
        {
            // The reverse of the interning done on loading. An entry whose id leads to no valid
            // address is left out, as it could not be named in a file.
            const auto target = mRegistry.addressForId(CompiledBindingTable::entryId(entry));
            if (!target.isValid())
                return;
            profile.bindings.push_back({location.bindingClass, location.channel, location.number, target,
                                        CompiledBindingTable::entryMode(entry),
                                        CompiledBindingTable::entryEncoding(entry),
                                        CompiledBindingTable::entryFlags(entry)});
        });
    return profile;
}

bool MidiMappingStore::saveUserMap(const juce::String& name)
{
    if (name.isEmpty())
        return false;
    // Dropped before the write, so the next look-up reads the new file even if its size and time
    // equal those remembered.
    mUserFiles.erase(fileForDevice(name).getFullPathName());
    // A file that reads only in part is kept aside whole, not replaced by what could be read.
    return userjson::replaceFile(fileForDevice(name), writeMappingJson(profileForDevice(name)), mapsArea,
                                 [](const juce::String& text) { return readsWhole(readMappingJson(text)); });
}

bool MidiMappingStore::clearMapForDevice(const juce::String& name)
{
    const auto slots = slotsForDevice(name);
    if (slots.empty())
        return false;
    // The same reset and clear lists that loading uses, with no routes or bindings to follow.
    MidiRouter::TableEdit edit;
    edit.resetRouteSlots = slots;
    edit.clearBindingSlots = slots;
    return mRouter.editTable(edit);
}

bool MidiMappingStore::deleteUserMap(const juce::String& name)
{
    const auto file = fileForDevice(name);
    mUserFiles.erase(file.getFullPathName());
    // A file that does not exist is no failure. When deletion fails, the live table is left alone.
    if (file.existsAsFile() && !file.deleteFile())
    {
        platform::logLine(mapsArea, "could not delete " + file.getFullPathName());
        return false;
    }
    // With the file gone, applyMapForDevice falls through to the built-in map, and its result is
    // returned: false, for example, when the device holds no slot. Without a built-in map the live
    // table keeps its current contents.
    for (const auto& factory : enumerateFactoryMaps())
        if (factory.profile.device == name)
            return applyMapForDevice(name);
    return true;
}

std::vector<MidiMappingStore::DeviceEntry> MidiMappingStore::collectDeviceEntries() const
{
    std::vector<DeviceEntry> entries;
    juce::StringArray collected;
    const auto& table = mRouter.getTable();
    for (const auto& record : mRouter.getDeviceManager().getDevices())
    {
        // Several records can share a name; the first one gathers all the slots and the later ones
        // are passed over.
        if (record.slot < 0 || collected.contains(record.name))
            continue;
        auto slots = slotsForDevice(record.name);
        if (slots.size() < 2)
            continue;
        collected.add(record.name);
        DeviceEntry entry{record.name, slots, {}};
        for (int channel = 1; channel <= CompiledBindingTable::numChannels; ++channel)
        {
            // A channel is listed when at least one slot has something bound there. With slots 0
            // and 2 and a single binding on channel 5 of slot 2, the list is just 5.
            bool bound = false;
            for (const int slot : slots)
                CompiledBindingTable::forEachLocationOfSlot(slot,
                                                            [&](const BindingLocation& location)
                                                            {
                                                                if (location.channel == channel && !bound)
                                                                    bound = CompiledBindingTable::isBound(
                                                                        table.entryAt(location));
                                                            });
            if (bound)
                entry.boundChannels.push_back(channel);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
} // namespace ovra
