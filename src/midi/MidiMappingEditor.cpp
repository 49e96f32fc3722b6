/*
 * Turns requests to change the live MIDI mapping into steps of the edit history. Binding changes
 * read the current entry, work out the new one and leave the write to the command that the history
 * performs. Routing and device changes go the other way round: the router is edited first, the
 * slots are captured before and after, and the finished change is recorded, or rolled back when it
 * was refused. The router's publication count tells these paths whether anything went live at all.
 * Learned bindings arrive through the callback set in attachLearn and end with a notice to the
 * commit listeners.
 */
#include "midi/MidiMappingEditor.h"

#include "controls/ControlRegistry.h"
#include "midi/MidiBindingCommand.h"
#include "midi/MidiMappingStore.h"
#include "model/EditHistory.h"

#include <algorithm>

namespace ovra
{
namespace
{
constexpr uint8_t exclusiveLearn = 1;
// These limits rely on trigger and binaryOffset being the last values of their enums; a value
// added after them would be refused by editBinding until the limit moves with it.
constexpr uint8_t highestMode = static_cast<uint8_t>(BindingMode::trigger);
constexpr uint8_t highestEncoding = static_cast<uint8_t>(RelativeEncoding::binaryOffset);

// The key as the table holds it: the unnumbered classes at number 0.
BindingLocation tableKey(BindingLocation location) noexcept
{
    if (!isNumberedClass(location.bindingClass))
        location.number = 0;
    return location;
}
} // namespace

MidiMappingEditor::MidiMappingEditor(MidiRouter& router, EditHistory& history, ControlRegistry& registry)
    : mRouter(router)
    , mHistory(history)
    , mRegistry(registry)
{
}

MidiMappingEditor::~MidiMappingEditor()
{
    // The learn controller's callback holds this editor's address, so it has to be removed before
    // the editor goes.
    attachLearn(nullptr);
}

void MidiMappingEditor::attachLearn(MidiLearnController* learn)
{
    // The previous controller is written to here, so it must still exist: detach with null before
    // destroying an attached controller.
    if (mLearn != nullptr)
        mLearn->onCommit = nullptr;
    mLearn = learn;
    if (mLearn != nullptr)
        mLearn->onCommit = [this](const MidiLearnController::LearnCommit& commit) { applyLearnCommit(commit); };
}

std::function<void(int)> MidiMappingEditor::autoSaveHook() const
{
    // Commands in the history keep this function and can run it much later. The weak pointer is
    // tested first because autoSave is itself a member of the editor and cannot be read once that
    // is gone.
    return [this, alive = std::weak_ptr<bool>(mAlive)](int slot)
    {
        if (!alive.expired() && autoSave)
            autoSave(slot);
    };
}

bool MidiMappingEditor::isValidKey(const BindingLocation& location) noexcept
{
    const int bindingClass = static_cast<int>(location.bindingClass);
    if (location.slot < 0 || location.slot >= CompiledBindingTable::numSlots || bindingClass < 0 ||
        bindingClass >= numBindingClasses || location.channel < 1 ||
        location.channel > CompiledBindingTable::numChannels)
        return false;
    // Numbers of the unnumbered classes are not checked, because tableKey sets them to 0 before
    // the table is read.
    return !isNumberedClass(location.bindingClass) ||
           (location.number >= 0 && location.number < CompiledBindingTable::numNumbers);
}

bool MidiMappingEditor::recordBinding(const BindingLocation& location, CompiledBindingTable::Entry before,
                                      CompiledBindingTable::Entry after, const juce::String& name)
{
    // Performing the command is what writes `after` to the table; the same command writes `before`
    // on undo, so `before` must be the entry that is live now.
    return mHistory.perform(new MidiBindingCommand(&mRouter, location, before, after, autoSaveHook()), -1, name);
}

bool MidiMappingEditor::isKnownTarget(const ControlAddress& target) const
{
    // The same two lookups as the learn controller uses to find a descriptor, so a target it can
    // propose is also known here.
    return mRegistry.resolve(target) != nullptr || mRegistry.find(target) != nullptr;
}

bool MidiMappingEditor::applyLearnCommit(const MidiLearnController::LearnCommit& commit)
{
    bool applied = false;
    if (isKnownTarget(commit.target) && isValidKey(commit.event.location()))
    {
        const auto learned = tableKey(commit.event.location());
        recordBinding(learned, commit.existing, commit.binding, "Learn MIDI Mapping");
        // Success is read back from the table and not taken from the history's answer: what counts
        // is that the message now drives the target, whether or not a step was recorded. Only the
        // ids are compared, not the mode.
        const auto now = mRouter.getTable().entryAt(learned);
        applied = CompiledBindingTable::isBound(now) &&
                  CompiledBindingTable::entryId(now) == CompiledBindingTable::entryId(commit.binding);
        // The target's bindings were listed before this commit, so the learned location may be
        // among them and must be skipped, or the new binding would be cleared again. With a target
        // on notes 36 and 40, learning 40 removes only 36.
        if (applied && commit.option == exclusiveLearn)
            for (const auto& other : commit.targetBindings)
                if (!(tableKey(other.location()) == learned))
                    removeBinding(other.location());
    }
    notifyCommitListeners(commit, applied);
    return applied;
}

void MidiMappingEditor::notifyCommitListeners(const MidiLearnController::LearnCommit& commit, bool applied)
{
    // Listeners may add or remove listeners while they run. Going through a copy keeps the loop
    // valid and keeps a listener's function alive even when it removes itself; the check against
    // the current list then skips those removed meanwhile.
    const auto listeners = mCommitListeners;
    for (const auto& [id, listener] : listeners)
    {
        const bool registered =
            std::any_of(mCommitListeners.begin(), mCommitListeners.end(),
                        [id = id](const std::pair<int, CommitListener>& entry) { return entry.first == id; });
        if (registered && listener)
            listener(commit, applied);
    }
}

int MidiMappingEditor::addCommitListener(CommitListener listener)
{
    // Ids count upwards and are not handed out again after a removal, so an old id cannot remove a
    // newer listener.
    const int id = mNextCommitListenerId++;
    mCommitListeners.emplace_back(id, std::move(listener));
    return id;
}

void MidiMappingEditor::removeCommitListener(int id)
{
    mCommitListeners.erase(std::remove_if(mCommitListeners.begin(), mCommitListeners.end(),
                                          [id](const auto& entry) { return entry.first == id; }),
                           mCommitListeners.end());
}

bool MidiMappingEditor::removeBinding(const BindingLocation& location)
{
    if (!isValidKey(location))
        return false;
    const auto key = tableKey(location);
    const auto entry = mRouter.getTable().entryAt(key);
    // Refused here so that clearing an empty location leaves no step that undoes nothing.
    if (!CompiledBindingTable::isBound(entry))
        return false;
    // An entry of 0 is the empty location.
    return recordBinding(key, entry, 0, "Clear MIDI Binding");
}

bool MidiMappingEditor::editBinding(const BindingLocation& location, uint8_t mode, uint8_t relative,
                                    uint8_t flags)
{
    // The binding engine reads these per message: values it has no meaning for never get in.
    if (!isValidKey(location) || mode > highestMode || relative > highestEncoding ||
        (flags & ~BindingFlags::all) != 0)
        return false;
    const auto key = tableKey(location);
    const auto entry = mRouter.getTable().entryAt(key);
    if (!CompiledBindingTable::isBound(entry))
        return false;
    // Equal settings are turned away before the history sees them, so confirming an unchanged
    // binding adds no undo step and triggers no save.
    if (static_cast<uint8_t>(CompiledBindingTable::entryMode(entry)) == mode &&
        static_cast<uint8_t>(CompiledBindingTable::entryEncoding(entry)) == relative &&
        CompiledBindingTable::entryFlags(entry) == flags)
        return false;
    const auto edited =
        CompiledBindingTable::packEntry(CompiledBindingTable::entryId(entry), static_cast<BindingMode>(mode),
                                        static_cast<RelativeEncoding>(relative), flags);
    return recordBinding(key, entry, edited, "Edit MIDI Binding");
}

bool MidiMappingEditor::recordSlots(std::vector<SlotSnapshot> before, std::vector<SlotSnapshot> after,
                                    bool withHook, const juce::String& name)
{
    // The command takes over `before`, so a copy is kept for the rollback below.
    auto restore = before;
    auto* command = new MidiDeviceMappingCommand(&mRouter, std::move(before), std::move(after),
                                                 withHook ? autoSaveHook() : std::function<void(int)>());
    if (mHistory.perform(command, -1, name))
        return true;
    // The change is live already: without a step it must not stay.
    MidiDeviceMappingCommand::applySnapshots(&mRouter, restore);
    return false;
}

bool MidiMappingEditor::setRoutes(int slot, std::vector<MidiRouter::RouteEdit> routes)
{
    if (slot < 0 || slot >= CompiledBindingTable::numSlots || routes.empty())
        return false;
    const auto& table = mRouter.getTable();
    bool differs = false;
    for (auto& route : routes)
    {
        route.slot = slot;
        const int channel = std::clamp(route.channel, 1, CompiledBindingTable::numChannels);
        // Packs the route as the table stores it, to compare the two: the pad in the low bits,
        // kind from bit 8 and thru from bit 11. Pad 3, kind 1 and thru 2 give 3 + 256 + 4096 =
        // 4355. One differing channel is enough to go on.
        const auto word = static_cast<uint16_t>(route.instrumentPad | ((route.kind & 7u) << 8) |
                                                ((route.thru & 7u) << 11));
        differs = differs || table.routeWord(slot, channel) != word;
    }
    if (!differs)
        return false;

    // Captured before the edit, since the old routes can no longer be read from the router
    // afterwards.
    auto before = MidiDeviceMappingCommand::captureSlots(mRouter, {slot});
    const auto publications = mRouter.tablePublications();
    MidiRouter::TableEdit edit;
    edit.routes = std::move(routes);
    const bool accepted = mRouter.editTable(edit);
    // No new table was published, so nothing went live and there is nothing to restore or record.
    if (mRouter.tablePublications() == publications)
        return false;
    // The router refused the edit but published a table all the same, so the slot is put back to
    // its captured state.
    if (!accepted)
    {
        MidiDeviceMappingCommand::applySnapshots(&mRouter, before);
        return false;
    }
    auto after = MidiDeviceMappingCommand::captureSlots(mRouter, {slot});
    return recordSlots(std::move(before), std::move(after), true, "Edit MIDI Routing");
}

bool MidiMappingEditor::performDeviceStep(const juce::String& device, const juce::String& name,
                                          const std::function<bool()>& action)
{
    if (mStore == nullptr)
        return false;
    // The slot list is taken once and used for both captures, so undo and redo cover the same
    // slots even if the action changes what the store would answer.
    const auto slots = mStore->slotsForDevice(device);
    if (slots.empty())
        return false;
    auto before = MidiDeviceMappingCommand::captureSlots(mRouter, slots);
    const auto publications = mRouter.tablePublications();
    const bool done = action();
    // An action that succeeds without publishing a table also ends here: the live mapping is as it
    // was, so no step is made.
    if (mRouter.tablePublications() == publications)
        return false;
    if (!done)
    {
        // Part of it may have been taken: what was live before comes back.
        MidiDeviceMappingCommand::applySnapshots(&mRouter, before);
        return false;
    }
    auto after = MidiDeviceMappingCommand::captureSlots(mRouter, slots);
    // Recorded without the auto-save hook, so undoing a load or a clear does not write to the
    // device's map file.
    return recordSlots(std::move(before), std::move(after), false, name);
}

bool MidiMappingEditor::loadMapForDevice(const juce::String& device)
{
    // Capturing the device by reference is fine, because performDeviceStep runs the action before
    // it returns and does not keep it.
    return performDeviceStep(device, "Load MIDI Mapping",
                             [this, &device] { return mStore->applyMapForDevice(device); });
}

bool MidiMappingEditor::clearMappingForDevice(const juce::String& device)
{
    return performDeviceStep(device, "Clear MIDI Mapping",
                             [this, &device] { return mStore->clearMapForDevice(device); });
}

bool MidiMappingEditor::resetToFactoryForDevice(const juce::String& device)
{
    // Needed in addition to the check in performDeviceStep, because the store is already asked for
    // its built-in maps here.
    if (mStore == nullptr)
        return false;
    const auto& factory = mStore->enumerateFactoryMaps();
    // This has to come before deleteUserMap: undo does not bring the saved file back, so a device
    // without a built-in map must be turned away while its file is still there.
    if (std::none_of(factory.begin(), factory.end(),
                     [&device](const MappingReadResult& map) { return map.profile.device == device; }))
        return false;
    return performDeviceStep(device, "Reset MIDI Mapping",
                             [this, &device] { return mStore->deleteUserMap(device); });
}
} // namespace ovra
