#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace ovra
{
class PluginProcessor;

// The logic behind the MIDI settings: the device list as rows, and the verbs on a device's
// mapping (save, load, clear, import of a mapping document). The rows are a copy of the device
// manager's list, rebuilt only when that list or the published binding table changed. Every
// verb answers with a result whose message is the line to show the user. Devices are named
// exactly (case matters).
//
// Message thread only.
class MidiSettingsViewModel
{
public:
    struct DeviceRow
    {
        juce::String identifier;
        juce::String name;
        int slot = 0;
        bool connected = false;
        bool isHost = false; // slot 0: the processor's own MIDI input
    };

    struct ActionResult
    {
        bool ok = false;
        juce::String message;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Rows or mapping sources may have changed.
        virtual void midiSettingsChanged() = 0;
    };

    explicit MidiSettingsViewModel(PluginProcessor& processor);

    MidiSettingsViewModel(const MidiSettingsViewModel&) = delete;
    MidiSettingsViewModel& operator=(const MidiSettingsViewModel&) = delete;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Copies the device list and remembers the published table, then tells the listeners.
    void rebuild();
    // Rebuilds only when the device list or the published table changed since the last rebuild.
    void pollDevices();
    const std::vector<DeviceRow>& deviceRows() const noexcept { return mRows; }

    // 2 when the device's saved map reads and names the device, 1 when a built-in map carries
    // its name, else 0.
    int mappingSource(const juce::String& device);
    bool hasBuiltInMapping(const juce::String& device);
    // The device's saved map file exists as a file (its content is not read).
    bool hasUserMapFile(const juce::String& device) const;

    ActionResult saveMappingFile(const juce::String& device);
    // The saved map, else the built-in one, into the live mapping as one undoable step.
    ActionResult loadMappingFile(const juce::String& device);
    // Makes a mapping document the device's saved map and loads it; a failed load puts the
    // earlier saved map back byte for byte (or removes the new file when there was none).
    ActionResult applyLoadedMapping(const juce::String& text, const juce::String& device);
    // A hardware row of that name exists (connected or not); MIDI Thru then lets go of its notes.
    ActionResult findConnectedDevice(const juce::String& device);
    // Clears the device's live mapping as one undoable step; the saved file stays.
    ActionResult clearMapping(const juce::String& device);

private:
    void notifyListeners();
    bool deviceListMatchesRows() const;

    PluginProcessor& mProcessor;
    std::vector<DeviceRow> mRows;
    std::vector<Listener*> mListeners;
    bool mRebuilding = false;
    uint64_t mTableSeen = 0;
};
} // namespace ovra
