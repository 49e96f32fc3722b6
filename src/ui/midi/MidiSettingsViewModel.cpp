/*
 * Copies the router's device list and published binding table into plain rows for a settings page,
 * and turns the page's actions into calls on the mapping editor, the mapping store and the output
 * port. rebuild() fills the device and binding rows and records the table's publication count.
 * pollDevices() and registryChanged() compare that count and the device list with the current ones
 * to choose between a cheap path and a full rebuild. Routes are not kept: routeRows() reads the
 * published table on each call. A mapping edit that succeeds is followed by rebuild(), while
 * saving a file or changing the output just notifies the listeners.
 */
#include "ui/midi/MidiSettingsViewModel.h"

#include "midi/MidiDeviceManager.h"
#include "midi/MidiMappingEditor.h"
#include "midi/MidiMappingFile.h"
#include "midi/MidiMappingStore.h"
#include "midi/MidiRouter.h"
#include "midi/StandaloneDeviceMidiOutputPort.h"
#include "midi/UserJsonFile.h"
#include "model/Identifiers.h"
#include "platform/AtomicFileWrite.h"
#include "platform/LogLine.h"
#include "platform/WritableText.h"
#include "processor/settings/SettingsStore.h"
#include "ui/midi/PrintableDeviceName.h"

#include <algorithm>
#include <optional>

namespace ovra::ui
{
namespace
{
// The area name given to the log and to the user JSON file helpers, so their messages can be
// traced to this page.
constexpr const char* midiSettingsArea = "MidiSettings";

// Messages name devices through this helper. Comparisons and file lookups must keep using the raw
// name, because the printable form can differ from it.
juce::String quotedDevice(const juce::String& name)
{
    return "\"" + printableDeviceName(name) + "\"";
}

// The answer of both output verbs when there is no standalone output port.
const juce::String hostCarriesOutput =
    "Your host carries MIDI out of this plugin. Pick a MIDI output device in the standalone app.";

juce::String notAChannel(int channel)
{
    return "Channel " + juce::String(channel) + " is not a MIDI channel.";
}

juce::String couldNotWrite(const juce::String& device)
{
    return "Could not write the mapping file for " + quotedDevice(device) + ".";
}

// Used when a mapping was applied in part: the result is still ok, and the message carries the
// count, as in "Loaded, but 3 entries in the file could not be understood and were skipped."
juce::String skippedMessage(int skipped)
{
    return "Loaded, but " + juce::String(skipped) +
           " entries in the file could not be understood and were skipped.";
}
} // namespace

// The services are held as references and raw pointers, so the objects behind them must outlive
// this view model.
MidiSettingsViewModel::MidiSettingsViewModel(MidiSettingsServices services)
    : mServices(services)
{
    mServices.controls.addListener(this);
    // Fills the rows at once, so deviceRows() and bindingRows() are usable straight after
    // construction. No listener can be attached yet, so nobody is notified.
    rebuild();
}

MidiSettingsViewModel::~MidiSettingsViewModel()
{
    // The registry holds a raw pointer to this object, so it has to be taken back before the
    // members go away.
    mServices.controls.removeListener(this);
    mListeners.clear();
}

// Null and already added listeners are ignored, so a listener is called once per change and one
// removeListener() is enough.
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
    // Iterates over a copy, because a callback may add or remove listeners and so invalidate
    // iterators into mListeners. The check against the live list skips a listener that an earlier
    // callback removed and that may already be destroyed. One added during the round is first
    // called at the next change.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->midiSettingsChanged();
}

void MidiSettingsViewModel::rebuild()
{
    // A nested call, for example from a registry notice during the build, must not clear rows that
    // are half filled.
    if (mRebuilding)
        return;
    mRebuilding = true;
    auto& router = mServices.router;
    mRows.clear();
    // The position of a row equals the position of its device record, which
    // deviceListMatchesRows() relies on. Slot 0 is marked as the host's input.
    for (const auto& record : router.getDeviceManager().getDevices())
        mRows.push_back({record.identifier, record.name, record.slot, record.enabled, record.slot == 0});
    // Covers all eight slots, including the last one, which lies beyond the hardware slots.
    for (int slot = 0; slot < numSlots; ++slot)
        mBindingRows[static_cast<size_t>(slot)] = buildBindingRows(slot);
    // Remembers which publication the rows came from. Without this, pollDevices() would rebuild at
    // every poll.
    mTableSeen = router.tablePublications();
    // Cleared before the listeners run, so that a callback which asks for a rebuild is not turned
    // away.
    mRebuilding = false;
    notifyListeners();
}

// Chooses between refreshing labels in place and a full rebuild. During a rebuild the call ends in
// rebuild()'s own guard and has no effect.
void MidiSettingsViewModel::registryChanged()
{
    // A control that came or went changes only the target labels: while the table and the
    // device list are the ones the rows were built from, the labels are read afresh in place,
    // which gives the rows a full rebuild would (a view opening registers its controls in a burst).
    if (mRebuilding || mServices.router.tablePublications() != mTableSeen ||
        !deviceListMatchesRows())
        return rebuild();
    const auto& registry = mServices.controls;
    const auto& table = mServices.router.getTable();
    for (auto& rows : mBindingRows)
        for (auto& row : rows)
        {
            // The row's four address fields lead back to its table entry. This holds because the
            // publication count was just found unchanged, so a row still describes the same entry.
            const auto entry = table.entryAt({row.slot, row.messageClass, row.channel, row.number});
            const auto id = CompiledBindingTable::entryId(entry);
            // Ids start at 1, so a lower one is not looked up. A control that has gone resolves to
            // null and its row stays, now with the unassigned label.
            const auto* descriptor = id >= 1 ? registry.resolveId(id) : nullptr;
            row.targetResolved = descriptor != nullptr;
            row.targetLabel = descriptor != nullptr ? descriptor->label : juce::String("(unassigned target)");
        }
    notifyListeners();
}

// Compares position by position, so the same devices in another order count as a change. isHost
// needs no check, since it follows from the slot.
bool MidiSettingsViewModel::deviceListMatchesRows() const
{
    const auto& devices = mServices.router.getDeviceManager().getDevices();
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

// Meant to be called repeatedly: when nothing changed it neither rebuilds nor notifies. The count
// is compared first, which spares the walk over the devices when the table has moved on.
void MidiSettingsViewModel::pollDevices()
{
    if (mServices.router.tablePublications() == mTableSeen && deviceListMatchesRows())
        return;
    rebuild();
}

bool MidiSettingsViewModel::hasBuiltInMapping(const juce::String& device)
{
    const auto& maps = mServices.mappings.enumerateFactoryMaps();
    return std::any_of(maps.begin(), maps.end(),
                       [&](const MappingReadResult& map) { return map.profile.device == device; });
}

// The user's map is tried first because it takes precedence over a built-in one. A saved file that
// does not load counts as absent here, so the answer can be 1 or 0 while hasUserMapFile() is true.
int MidiSettingsViewModel::mappingSource(const juce::String& device)
{
    if (mServices.mappings.loadUserMap(device).has_value())
        return 2;
    return hasBuiltInMapping(device) ? 1 : 0;
}

bool MidiSettingsViewModel::hasUserMapFile(const juce::String& device) const
{
    return mServices.mappings.fileForDevice(device).existsAsFile();
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::saveMappingFile(const juce::String& device)
{
    auto& store = mServices.mappings;
    // An empty mapping is saved too (it stands in for a built-in one), but never silently.
    const auto profile = store.profileForDevice(device);
    // Routes count as content too: a profile without bindings but with one route is not empty.
    const bool empty = profile.bindings.empty() && profile.routes.empty();
    if (!store.saveUserMap(device))
        return {false, couldNotWrite(device)};
    // Saving leaves the live table alone, so the rows stay valid. Listeners are told because the
    // mapping source of the device may have changed.
    notifyListeners();
    const auto file = store.fileForDevice(device).getFileName();
    if (empty)
        return {true, "Saved an empty mapping to " + file + ": no control is mapped and no channel is routed for " +
                          quotedDevice(device) + "."};
    return {true, "Saved to " + file + "."};
}

// An empty return value tells the caller that no question is needed. The test for emptiness must
// stay the same as in saveMappingFile(), or the question and the later message would disagree.
juce::String MidiSettingsViewModel::emptySaveQuestion(const juce::String& device) const
{
    const auto profile = mServices.mappings.profileForDevice(device);
    if (!profile.bindings.empty() || !profile.routes.empty())
        return {};
    auto text = "Nothing is mapped and no channel is routed for " + quotedDevice(device) +
                ". Saving writes an empty mapping";
    if (hasUserMapFile(device))
        text << " over your saved file " << mServices.mappings.fileForDevice(device).getFileName();
    return text + ", which is loaded for this device in place of any built-in one.";
}

// The editor does the loading. The rest works out what to tell the user: the skipped count after a
// success, or the most specific reason after a failure.
MidiSettingsViewModel::ActionResult MidiSettingsViewModel::loadMappingFile(const juce::String& device)
{
    auto& store = mServices.mappings;
    if (mServices.mappingEditor.loadMapForDevice(device))
    {
        rebuild();
        // The editor reports just success or failure, so the map is read again to learn how many
        // entries were skipped. The order, user map and then built-in, mirrors the order of
        // loading.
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
        // The name in the file is compared with the writable form of the device name, because that
        // is the form a saved file can hold. Comparing the raw name could report a mismatch for a
        // device's own file.
        if (map->profile.device != platform::writableText(device))
            return {false,
                    "The file " + file.getFileName() + " is for the device " +
                        quotedDevice(map->profile.device) + ", not " + quotedDevice(device) +
                        ". Rename the \"device\" field inside the file, or re-save the mapping from this "
                        "device."};
    }
    // Reaching this point with a map available means the mapping itself was not the obstacle, so
    // the message points to the missing device instead.
    if (store.loadUserMap(device).has_value() || hasBuiltInMapping(device))
        return {false, "No connected device is named " + quotedDevice(device) +
                           ", so there is nothing to apply the mapping to."};
    return {false, "There is no saved or built-in mapping for " + quotedDevice(device) + "."};
}

// Installs the text as the device's saved file and then loads it through loadMappingFile(), which
// works from the file on disk. Parsing comes first, so unreadable text changes nothing.
MidiSettingsViewModel::ActionResult MidiSettingsViewModel::applyLoadedMapping(const juce::String& text,
                                                                              const juce::String& device)
{
    auto map = readMappingJson(text);
    if (!map.has_value())
        return {false, "Bad mapping file"};
    // Counted from the imported text, because the file written below comes from the parsed profile
    // and no longer holds the entries that were skipped.
    const int skipped = map->skipped;
    // The mapping may have been made for another device. Without the new name, loadMappingFile()
    // would find a file that belongs to a different device.
    map->profile.device = device;

    const auto target = mServices.mappings.fileForDevice(device);
    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory())
        return {false, couldNotWrite(device)};
    // Stays without a value when there was no saved file, which the rollback below reads as
    // "delete the new one". An existing file that cannot be read stops the import, since it could
    // not be put back.
    std::optional<juce::MemoryBlock> backup;
    if (target.existsAsFile())
    {
        juce::MemoryBlock bytes;
        if (!target.loadFileAsData(bytes))
            return {false, couldNotWrite(device)};
        backup = std::move(bytes);
    }
    if (!userjson::replaceFile(target, writeMappingJson(map->profile), midiSettingsArea,
                               [](const juce::String& old)
                               {
                                   // One that reads only in part is kept aside whole.
                                   const auto read = readMappingJson(old);
                                   // True just for an old file that reads in full; a partly
                                   // readable one holds entries that a rewrite would lose.
                                   return read.has_value() && read->skipped == 0;
                               }))
        return {false, couldNotWrite(device)};

    auto result = loadMappingFile(device);
    if (!result.ok)
    {
        // The raw bytes go back rather than a re-serialised profile, so even an old file that did
        // not parse is restored exactly.
        const bool restored =
            backup.has_value() ? platform::writeFileAtomically(target, backup->getData(), backup->getSize())
                               : target.deleteFile();
        if (!restored)
            platform::logLine(midiSettingsArea, "could not put back " + target.getFullPathName());
    }
    // Also reached after a failed load, where loadMappingFile() did not rebuild and so told
    // nobody.
    notifyListeners();
    if (result.ok && skipped > 0)
        result.message = skippedMessage(skipped);
    return result;
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::findConnectedDevice(const juce::String& device)
{
    // Searches the rows of the last rebuild, so a device that appeared since then is found after
    // the next poll. The host row is left out even if its name matches.
    const bool found = std::any_of(mRows.begin(), mRows.end(),
                                   [&](const DeviceRow& row) { return !row.isHost && row.name == device; });
    if (!found)
        return {false, "No connected device is named " + quotedDevice(device) + "."};
    // Happens only once the device is found; the sink may be null, and then there are no notes to
    // release.
    if (auto* thru = mServices.router.getThruSink())
        thru->requestReleaseAll();
    return {true, {}};
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::clearMapping(const juce::String& device)
{
    // False from the editor means the live mapping did not change, so no rebuild is needed.
    if (!mServices.mappingEditor.clearMappingForDevice(device))
        return {false, "There was nothing to clear for " + quotedDevice(device) + "."};
    rebuild();
    return {true,
            "Cleared the live mapping for " + quotedDevice(device) + ". Your saved file was not deleted."};
}

juce::String MidiSettingsViewModel::classLabel(BindingClass messageClass)
{
    switch (messageClass)
    {
        case BindingClass::note:
            return "Note";
        case BindingClass::controlChange:
            return "CC";
        case BindingClass::programChange:
            return "Program";
        case BindingClass::channelPressure:
            return "Pressure";
        case BindingClass::pitchBend:
            return "Pitch Bend";
    }
    // Reached only by a value outside the listed classes, such as one cast from a number.
    return "Unknown";
}

juce::String MidiSettingsViewModel::routeKindName(RouteKind kind)
{
    switch (kind)
    {
        case RouteKind::padTrigger:
            return "Pads";
        case RouteKind::instrument:
            return "Instrument";
        case RouteKind::controlBindings:
            return "Controls";
        case RouteKind::padTriggerAndControls:
            return "Pads + Controls";
        case RouteKind::off:
            break;
    }
    // Shared by the off route and by a value that matches no listed kind.
    return "Off";
}

std::vector<MidiSettingsViewModel::BindingRow> MidiSettingsViewModel::buildBindingRows(int slot) const
{
    std::vector<BindingRow> rows;
    const auto& table = mServices.router.getTable();
    const auto& registry = mServices.controls;
    CompiledBindingTable::forEachLocationOfSlot(
        slot,
        [&](const BindingLocation& location)
        {
            const auto entry = table.entryAt(location);
            // Just the bound locations become rows, so a slot without bindings gives an empty
            // list.
            if (!CompiledBindingTable::isBound(entry))
                return;
            BindingRow row;
            row.slot = location.slot;
            row.messageClass = location.bindingClass;
            row.channel = location.channel;
            row.number = location.number;
            row.classLabel = classLabel(location.bindingClass);
            // Classes without a number apply to the whole channel, so their label leaves it out:
            // note 36 on channel 10 gives "Ch 10 Note 36", pitch bend on channel 1 gives "Ch 1
            // Pitch Bend".
            row.wholeChannel = !isNumberedClass(location.bindingClass);
            row.sourceLabel = "Ch " + juce::String(location.channel) + " " + row.classLabel;
            if (!row.wholeChannel)
                row.sourceLabel << " " << location.number;
            const auto id = CompiledBindingTable::entryId(entry);
            // A binding whose control is not registered is still listed, so it can be seen and
            // removed.
            const auto* descriptor = id >= 1 ? registry.resolveId(id) : nullptr;
            row.targetResolved = descriptor != nullptr;
            row.targetLabel = descriptor != nullptr ? descriptor->label : juce::String("(unassigned target)");
            row.mode = CompiledBindingTable::entryMode(entry);
            row.relativeEncoding = static_cast<uint8_t>(CompiledBindingTable::entryEncoding(entry));
            const auto flags = CompiledBindingTable::entryFlags(entry);
            row.invert = (flags & BindingFlags::invert) != 0;
            row.softTakeover = (flags & BindingFlags::softTakeover) != 0;
            // Kept in the row so that updateBinding() can hand it back unchanged.
            row.isLsbHalf = (flags & BindingFlags::isLsbHalf) != 0;
            rows.push_back(std::move(row));
        });
    return rows;
}

std::vector<MidiSettingsViewModel::BindingRow> MidiSettingsViewModel::bindingRows(int slot) const
{
    // Guards the array index: -1 and 8 both give an empty list.
    if (slot < 0 || slot >= numSlots)
        return {};
    return mBindingRows[static_cast<size_t>(slot)];
}

std::vector<MidiSettingsViewModel::RouteRow> MidiSettingsViewModel::routeRows(int slot) const
{
    std::vector<RouteRow> rows;
    if (slot < 0 || slot >= numSlots)
        return rows;
    const auto& table = mServices.router.getTable();
    // Rows are in channel order without gaps, so channel 10 is at index 9. setRoute(),
    // setRoutePad() and setThru() index by channel - 1 and depend on this.
    for (int channel = 1; channel <= CompiledBindingTable::numChannels; ++channel)
    {
        const auto word = table.routeWord(slot, channel);
        // The pad is stored as an unsigned byte with 0xFF for none. The cast through int8_t turns
        // 0xFF into -1 and leaves pads 0 to 31 as they are.
        rows.push_back(
            {channel, CompiledBindingTable::routeKind(word), CompiledBindingTable::routeThru(word),
             static_cast<int>(static_cast<int8_t>(CompiledBindingTable::routeInstrumentPad(word)))});
    }
    return rows;
}

juce::String MidiSettingsViewModel::deviceLimitWarning() const
{
    const int n = mServices.router.getDeviceManager().getOverflowDevices().size();
    if (n <= 0)
        return {};
    return juce::String(n) +
           (n == 1 ? " MIDI device could not be used: " : " MIDI devices could not be used: ") +
           "this app supports " + juce::String(hardwareSlots) +
           " hardware controllers at once. Unplug one to make room.";
}

juce::String MidiSettingsViewModel::duplicateDeviceWarning() const
{
    juce::StringArray parts;
    for (const auto& entry : mServices.mappings.collectDeviceEntries())
        parts.add(
            "Two or more units named " + quotedDevice(entry.name) + " are connected (" +
            juce::String(static_cast<int>(entry.slots.size())) +
            " of them). They share ONE saved mapping and will drive the same controls together. Set each "
            "unit to a different MIDI channel to tell them apart.");
    return parts.joinIntoString(" ");
}

// The binding is found by slot, class, channel and number; the row's other fields only serve the
// message.
MidiSettingsViewModel::ActionResult MidiSettingsViewModel::removeBinding(const BindingRow& row)
{
    if (!mServices.mappingEditor.removeBinding(
            {row.slot, row.messageClass, row.channel, row.number}))
        return {false, "That binding could not be removed."};
    rebuild();
    return {true, "Removed " + row.sourceLabel + "."};
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::updateBinding(const BindingRow& row,
                                                                         BindingMode mode,
                                                                         uint8_t relativeEncoding,
                                                                         bool invert, bool softTakeover)
{
    // The flags are built from nothing rather than merged, so a flag left out here is cleared.
    // With Invert on, Pickup off and a fine-half row, the result is invert together with
    // isLsbHalf.
    const uint8_t flags = static_cast<uint8_t>((invert ? BindingFlags::invert : 0) |
                                               (softTakeover ? BindingFlags::softTakeover : 0) |
                                               (row.isLsbHalf ? BindingFlags::isLsbHalf : 0));
    if (!mServices.mappingEditor.editBinding({row.slot, row.messageClass, row.channel, row.number},
                                                       static_cast<uint8_t>(mode), relativeEncoding, flags))
        return {false, "Nothing changed."};
    rebuild();
    return {true, "Updated " + row.sourceLabel + "."};
}

juce::String MidiSettingsViewModel::resetConfirmationText(const juce::String& device) const
{
    // The warning about the file appears only when there is a file to lose.
    auto text = "Reset " + quotedDevice(device) + " to its built-in mapping?";
    if (hasUserMapFile(device))
        text << " This DELETES your saved file "
             << mServices.mappings.fileForDevice(device).getFileName()
             << " permanently. Undo will restore the live mapping, but it cannot bring the file back.";
    return text;
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::resetToBuiltIn(const juce::String& device)
{
    // Checked before the editor is called, because a reset deletes the saved file and there must
    // be a map to fall back on.
    if (!hasBuiltInMapping(device))
        return {false, "There is no built-in mapping for " + quotedDevice(device) +
                           ", so there is nothing to reset to. Use Clear instead."};
    if (!mServices.mappingEditor.resetToFactoryForDevice(device))
        return {false, "Could not reset " + quotedDevice(device) + "."};
    rebuild();
    return {true, "Reset " + quotedDevice(device) + " to its built-in mapping."};
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::setRoute(int slot, int channel, RouteKind kind)
{
    auto rows = routeRows(slot);
    // A slot outside 0 to 7 has no rows, so this test refuses it as well as a bad channel.
    if (channel < 1 || channel > static_cast<int>(rows.size()))
        return {false, notAChannel(channel)};
    // Starts from the published route, so the Thru flags survive a change of kind.
    auto row = rows[static_cast<size_t>(channel - 1)];
    row.kind = kind;
    return setRoutes(slot, {row});
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::setRoutePad(int slot, int channel, int pad)
{
    auto rows = routeRows(slot);
    if (channel < 1 || channel > static_cast<int>(rows.size()))
        return {false, notAChannel(channel)};
    auto row = rows[static_cast<size_t>(channel - 1)];
    if (row.kind != RouteKind::instrument)
        return {false, "The target pad only applies to an Instrument route."};
    // -1 means no target pad; 0 to 31 are pads. A value such as 32 is refused here, because
    // setRoutes() would quietly turn it into "none".
    if (pad < -1 || pad > 31)
        return {false, "Pad " + juce::String(pad) + " is not a pad."};
    row.instrumentPad = pad;
    return setRoutes(slot, {row});
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::setThru(int slot, int channel, uint8_t thruMask)
{
    // Tested before the rows are read, since slot 7 does have rows and would otherwise pass the
    // channel check.
    if (slot >= hardwareSlots)
        return {false, "MIDI Thru is not available on this slot. Messages from unrecognised devices are also "
                       "handled here, so a Thru setting would pass them on unexpectedly."};
    auto rows = routeRows(slot);
    if (channel < 1 || channel > static_cast<int>(rows.size()))
        return {false, notAChannel(channel)};
    auto row = rows[static_cast<size_t>(channel - 1)];
    // Bits outside the known Thru flags are dropped.
    row.thru = static_cast<uint8_t>(thruMask & ThruFlags::all);
    return setRoutes(slot, {row});
}

// The slot is not range checked here; the callers have already passed it through routeRows(). All
// changes go to the editor in a single call, so they form one undo step.
MidiSettingsViewModel::ActionResult MidiSettingsViewModel::setRoutes(int slot,
                                                                     const std::vector<RouteRow>& changes)
{
    if (changes.empty())
        return {false, "Nothing to change."};
    const auto& table = mServices.router.getTable();
    std::vector<MidiRouter::RouteEdit> settings;
    for (const auto& change : changes)
    {
        // Returning from inside the loop applies nothing, since the editor is called only after
        // every change has been checked.
        if (change.channel < 1 || change.channel > CompiledBindingTable::numChannels)
            return {false, notAChannel(change.channel)};
        const auto word = table.routeWord(slot, change.channel);
        MidiRouter::RouteEdit setting;
        setting.slot = slot;
        setting.channel = change.channel;
        setting.kind = static_cast<uint8_t>(change.kind);
        // A pad chosen earlier survives a switch away from Instrument and back.
        if (change.kind == RouteKind::instrument)
            setting.instrumentPad = change.instrumentPad >= 0 && change.instrumentPad <= 31
                                        ? static_cast<uint8_t>(change.instrumentPad)
                                        : uint8_t{0xFF};
        else
            setting.instrumentPad = CompiledBindingTable::routeInstrumentPad(word);
        // The last slot keeps its published Thru flags whatever the change asks for, which upholds
        // the rule that setThru() states to the user.
        setting.thru = slot < hardwareSlots ? static_cast<uint8_t>(change.thru & ThruFlags::all)
                                            : CompiledBindingTable::routeThru(word);
        settings.push_back(setting);
    }
    if (!mServices.mappingEditor.setRoutes(slot, std::move(settings)))
        return {false, "Nothing changed."};
    rebuild();
    if (changes.size() == 1)
        return {true, "Channel " + juce::String(changes.front().channel) + " set to " +
                          routeKindName(changes.front().kind) + "."};
    return {true, "Updated " + juce::String(static_cast<int>(changes.size())) + " channels."};
}

std::vector<MidiSettingsViewModel::OutputOption> MidiSettingsViewModel::outputDevices() const
{
    std::vector<OutputOption> options;
    if (const auto* port = mServices.deviceOutput)
        for (const auto& device : port->availableDevices())
            options.push_back({device.identifier, device.name});
    return options;
}

// Falls back to the identifier when the device is not in the current list, for instance after it
// was unplugged, so the page still has something to show.
juce::String MidiSettingsViewModel::outputDeviceName(const juce::String& identifier) const
{
    if (identifier.isEmpty())
        return {};
    for (const auto& option : outputDevices())
        if (option.identifier == identifier)
            return option.name;
    return identifier;
}

// Compares by exact name, so an output and an input count as the same unit when their names are
// equal.
juce::String MidiSettingsViewModel::feedbackWarning(const juce::String& outputName,
                                                    const juce::StringArray& inputNames)
{
    if (outputName.isEmpty() || !inputNames.contains(outputName))
        return {};
    return quotedDevice(outputName) +
           " is also open as a MIDI INPUT. Anything this app sends will come straight back in and can "
           "retrigger "
           "pads in a loop. Use a different output, or turn that input's routing Off.";
}

juce::String MidiSettingsViewModel::outputFeedbackWarning(const juce::String& identifier) const
{
    juce::StringArray inputs;
    // Disconnected inputs cannot feed anything back, and the host's input is not a hardware
    // device, so neither takes part.
    for (const auto& row : mRows)
        if (row.connected && !row.isHost)
            inputs.addIfNotAlreadyThere(row.name);
    return feedbackWarning(outputDeviceName(identifier), inputs);
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::setOutputDevice(const juce::String& identifier)
{
    auto* port = mServices.deviceOutput;
    if (port == nullptr)
        return {false, hostCarriesOutput};
    if (identifier.isEmpty())
        return closeOutput();
    // Opening comes before the setting is written, so a device that fails to open does not replace
    // the stored choice.
    if (!port->openDevice(identifier))
        return {false, "Could not open that MIDI output device."};
    // Stores what the port reports as open rather than what was asked for, and uses the same value
    // for the warning and the message.
    const auto opened = port->deviceIdentifier;
    mServices.settings.set(ids::midiOutputDevice, opened);
    notifyListeners();
    const auto warning = outputFeedbackWarning(opened);
    // A possible feedback loop does not undo the choice: the device stays open, the result is ok,
    // and the warning takes the place of the confirmation.
    if (warning.isNotEmpty())
        return {true, warning};
    return {true, "MIDI output set to " + quotedDevice(outputDeviceName(opened)) + "."};
}

MidiSettingsViewModel::ActionResult MidiSettingsViewModel::closeOutput()
{
    auto* port = mServices.deviceOutput;
    if (port == nullptr)
        return {false, hostCarriesOutput};
    port->close();
    // Clears the stored choice too, so that the setting agrees with the closed port.
    mServices.settings.set(ids::midiOutputDevice, juce::String());
    notifyListeners();
    return {true, "MIDI output closed."};
}
} // namespace ovra::ui
