#pragma once

#include "controls/ControlRegistry.h"
#include "midi/BindingRecords.h"
#include "ui/midi/MidiSettingsServices.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ovra::ui
{
// The logic behind the MIDI settings page: the device list, the bound controls of each input
// slot and the sixteen channel routes of a slot as plain rows, and every change the page offers
// (a binding removed or changed, a channel routed, MIDI Thru, a device's map saved, loaded,
// imported, cleared or reset, the MIDI output chosen). Mapping changes go through the mapping
// editor as one undoable step each; every verb answers with a result whose message is the line
// to show. The rows are rebuilt only when the device list or the published table changed, or a
// control came or went (its label shows in the rows). Devices are named exactly (case matters);
// names in messages show driver control characters as "?".
//
// Message thread only.
class MidiSettingsViewModel final : private ControlRegistry::Listener
{
public:
    static constexpr int numSlots = 8;
    static constexpr int hardwareSlots = 7;

    struct DeviceRow
    {
        juce::String identifier;
        juce::String name;
        int slot = 0;
        bool connected = false;
        bool isHost = false; // slot 0: the processor's own MIDI input
    };

    // One bound entry of the published table.
    struct BindingRow
    {
        int slot = 0;
        BindingClass messageClass = BindingClass::note;
        int channel = 1;
        int number = 0; // 0 for the classes without a number
        juce::String classLabel;
        juce::String sourceLabel; // "Ch 10 Note 36", "Ch 1 Pitch Bend"
        juce::String targetLabel; // the control's label, or "(unassigned target)"
        bool targetResolved = false;
        BindingMode mode = BindingMode::absolute7Bit;
        uint8_t relativeEncoding = 0;
        bool invert = false;
        bool softTakeover = false;
        bool isLsbHalf = false;
        bool wholeChannel = false;
    };

    // One channel's route (also the change handed to the routing edits).
    struct RouteRow
    {
        int channel = 1;
        RouteKind kind = RouteKind::padTriggerAndControls;
        uint8_t thru = 0;       // ThruFlags
        int instrumentPad = -1; // -1 for none
    };

    struct OutputOption
    {
        juce::String identifier;
        juce::String name;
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
        // Rows, mapping sources or the output may have changed.
        virtual void midiSettingsChanged() = 0;
    };

    explicit MidiSettingsViewModel(MidiSettingsServices services);
    ~MidiSettingsViewModel() override;

    MidiSettingsViewModel(const MidiSettingsViewModel&) = delete;
    MidiSettingsViewModel& operator=(const MidiSettingsViewModel&) = delete;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Copies the device list, builds the binding rows of every slot and remembers the published
    // table, then tells the listeners.
    void rebuild();
    // Rebuilds only when the device list or the published table changed since the last rebuild.
    void pollDevices();
    const std::vector<DeviceRow>& deviceRows() const noexcept { return mRows; }
    // A copy of the slot's rows of the last rebuild; empty outside 0..7.
    std::vector<BindingRow> bindingRows(int slot) const;
    // The slot's 16 routes as published now; empty outside 0..7.
    std::vector<RouteRow> routeRows(int slot) const;

    juce::String deviceLimitWarning() const;
    juce::String duplicateDeviceWarning() const;
    static juce::String classLabel(BindingClass messageClass);
    static juce::String routeKindName(RouteKind kind);

    // 2 when the device's saved map reads and names the device, 1 when a built-in map carries
    // its name, else 0.
    int mappingSource(const juce::String& device);
    bool hasBuiltInMapping(const juce::String& device);
    // The device's saved map file exists as a file (its content is not read).
    bool hasUserMapFile(const juce::String& device) const;

    ActionResult removeBinding(const BindingRow& row);
    // Mode, encoding, Invert and Pickup of the row's binding; its fine-half flag passes through.
    ActionResult updateBinding(const BindingRow& row, BindingMode mode, uint8_t relativeEncoding, bool invert,
                               bool softTakeover);

    ActionResult saveMappingFile(const juce::String& device);
    // The question asked before a Save that would write a mapping with nothing in it; empty
    // when something is mapped or routed (the save then asks nothing).
    juce::String emptySaveQuestion(const juce::String& device) const;
    // The saved map, else the built-in one, into the live mapping as one undoable step.
    ActionResult loadMappingFile(const juce::String& device);
    // Makes a mapping document the device's saved map and loads it; a failed load puts the
    // earlier saved map back byte for byte (or removes the new file when there was none).
    ActionResult applyLoadedMapping(const juce::String& text, const juce::String& device);
    // A hardware row of that name exists (connected or not); MIDI Thru then lets go of its notes.
    ActionResult findConnectedDevice(const juce::String& device);
    // Clears the device's live mapping as one undoable step; the saved file stays.
    ActionResult clearMapping(const juce::String& device);
    // The question asked before resetToBuiltIn.
    juce::String resetConfirmationText(const juce::String& device) const;
    // Deletes the saved file and loads the built-in map (undoable, but the file is gone).
    ActionResult resetToBuiltIn(const juce::String& device);

    ActionResult setRoute(int slot, int channel, RouteKind kind);
    // The target pad (-1: none) of an Instrument route.
    ActionResult setRoutePad(int slot, int channel, int pad);
    ActionResult setThru(int slot, int channel, uint8_t thruMask);

    // The system's MIDI outputs; empty without the standalone output port.
    std::vector<OutputOption> outputDevices() const;
    juce::String outputDeviceName(const juce::String& identifier) const;
    static juce::String feedbackWarning(const juce::String& outputName, const juce::StringArray& inputNames);
    juce::String outputFeedbackWarning(const juce::String& identifier) const;
    ActionResult setOutputDevice(const juce::String& identifier);
    ActionResult closeOutput();

private:
    void controlRegistered(const ControlAddress&) override { registryChanged(); }
    void controlUnregistered(const ControlAddress&) override { registryChanged(); }
    void positionalTargetsChanged() override { registryChanged(); }
    // The rows as a rebuild would give them after a registry notice.
    void registryChanged();

    void notifyListeners();
    bool deviceListMatchesRows() const;
    std::vector<BindingRow> buildBindingRows(int slot) const;
    ActionResult setRoutes(int slot, const std::vector<RouteRow>& changes);

    MidiSettingsServices mServices;
    std::vector<DeviceRow> mRows;
    std::array<std::vector<BindingRow>, numSlots> mBindingRows;
    std::vector<Listener*> mListeners;
    bool mRebuilding = false;
    uint64_t mTableSeen = 0;
};
} // namespace ovra::ui
