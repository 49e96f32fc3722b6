#pragma once

#include "midi/MidiMappingFile.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace ovra
{
class ControlRegistry;
class MidiRouter;

// One mapping file per MIDI controller, moved between the files and the live binding table.
// A device's map is named by the device's name: the user's ".ovramap.json" in the folder
// "MidiMaps" first, else a built-in map carried in the program. Loading a map replaces the
// routes and bindings of every input slot the device holds; saving writes the live map of the
// device's lowest slot. A user file is read and parsed once and kept until its size or time of
// change differ from what was read (the settings view asks for a device's map often).
//
// Message thread only.
class MidiMappingStore
{
public:
    // A device configured in more than one slot.
    struct DeviceEntry
    {
        juce::String name;
        std::vector<int32_t> slots;
        std::vector<int32_t> boundChannels;
    };

    MidiMappingStore(MidiRouter& router, ControlRegistry& registry, juce::File folder);

    // "MidiMaps" beside the machine settings file.
    static juce::File mappingsFolder();
    // The user map file of a device name: the name with every character but ASCII letters,
    // digits, "-" and "_" made "_" ("device" when empty), "-", a 31-hash of the name, and
    // ".ovramap.json". Does not touch the disk.
    juce::File fileForDevice(const juce::String& name) const;

    const std::vector<MappingReadResult>& enumerateFactoryMaps();
    // The user's map of that device when its file reads and names the device.
    std::optional<MappingReadResult> loadUserMap(const juce::String& name) const;
    // Every slot a record of that name holds, enabled or not, ascending.
    std::vector<int32_t> slotsForDevice(const juce::String& name) const;
    // Loads the device's map into each of its slots; false when there is no map, no slot, or
    // the router refused some item.
    bool applyMapForDevice(const juce::String& name);
    // The live map of the device's lowest slot.
    MidiDeviceProfile profileForDevice(const juce::String& name) const;
    // The live map of one input slot, under the given device name.
    MidiDeviceProfile profileForSlot(int slot, const juce::String& name) const;
    // Replaces the routes and bindings of the slots with the map's; false when the router
    // refused some item.
    bool applyProfileToSlots(const MidiDeviceProfile& profile, const std::vector<int32_t>& slots);
    // Writes the live map to the device's file (atomically; an unreadable file there is moved
    // aside first). False for an empty name or a failed write.
    bool saveUserMap(const juce::String& name);
    // Resets routes and bindings of every slot of the device in the live table; no file changes.
    bool clearMapForDevice(const juce::String& name);
    // Deletes the device's file and loads its built-in map when it has one.
    bool deleteUserMap(const juce::String& name);
    std::vector<DeviceEntry> collectDeviceEntries() const;

private:
    // What one user file held when it was read: its size and time of change, and its map
    // (nothing when it did not read as one).
    struct ReadUserFile
    {
        std::uintmax_t size = 0;
        std::int64_t modifiedNs = 0;
        std::optional<MappingReadResult> map;
    };

    // The file's map, read again only when the file changed since it was last read.
    const std::optional<MappingReadResult>& readUserFile(const juce::File& file) const;

    MidiRouter& mRouter;
    ControlRegistry& mRegistry;
    juce::File mFolder;
    std::vector<MappingReadResult> mFactoryMaps;
    bool mFactoryMapsLoaded = false;
    mutable std::map<juce::String, ReadUserFile> mUserFiles;
};

// The ".ovramap.json" file name of a device name (without the folder).
juce::String mappingFileNameForDevice(const juce::String& name);
} // namespace ovra
