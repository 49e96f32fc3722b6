#include "midi/MidiMappingEditor.h"

#include "midi/MidiMappingStore.h"
#include "model/EditHistory.h"

#include <algorithm>

namespace ovra
{
// One step of binding changes; it reaches the editor only while the editor lives.
class MidiMappingEditor::BindingEditCommand final : public juce::UndoableAction
{
public:
    BindingEditCommand(MidiMappingEditor& editor, std::vector<Change> changes)
        : mEditor(editor)
        , mAlive(editor.mAlive)
        , mChanges(std::move(changes))
    {
    }

    bool perform() override { return apply(true); }
    bool undo() override { return apply(false); }
    int getSizeInUnits() override
    {
        return static_cast<int>(sizeof(*this) + mChanges.size() * sizeof(Change));
    }

private:
    bool apply(bool forward)
    {
        if (mAlive.expired())
            return false;
        mEditor.write(mChanges, forward);
        return true;
    }

    MidiMappingEditor& mEditor;
    std::weak_ptr<bool> mAlive;
    std::vector<Change> mChanges;
};

// One step of whole slots: the slots as they were before and after a device's map changed.
class MidiMappingEditor::DeviceMappingCommand final : public juce::UndoableAction
{
public:
    DeviceMappingCommand(MidiMappingEditor& editor, std::vector<SlotSnapshot> before,
                         std::vector<SlotSnapshot> after)
        : mEditor(editor)
        , mAlive(editor.mAlive)
        , mBefore(std::move(before))
        , mAfter(std::move(after))
    {
    }

    bool perform() override { return apply(mAfter); }
    bool undo() override { return apply(mBefore); }
    int getSizeInUnits() override
    {
        size_t size = sizeof(*this);
        for (const auto* list : {&mBefore, &mAfter})
            for (const auto& snapshot : *list)
                size += sizeof(SlotSnapshot) + snapshot.bindings.size() * sizeof(snapshot.bindings.front());
        return static_cast<int>(size);
    }

private:
    bool apply(const std::vector<SlotSnapshot>& snapshots)
    {
        if (mAlive.expired())
            return false;
        mEditor.applySnapshots(snapshots);
        return true;
    }

    MidiMappingEditor& mEditor;
    std::weak_ptr<bool> mAlive;
    std::vector<SlotSnapshot> mBefore;
    std::vector<SlotSnapshot> mAfter;
};

MidiMappingEditor::MidiMappingEditor(MidiRouter& router, EditHistory& history)
    : mRouter(router)
    , mHistory(history)
{
}

MidiMappingEditor::~MidiMappingEditor()
{
    attachLearn(nullptr);
}

void MidiMappingEditor::attachLearn(MidiLearnController* learn)
{
    if (mLearn != nullptr)
        mLearn->onCommit = nullptr;
    mLearn = learn;
    if (mLearn != nullptr)
        mLearn->onCommit = [this](const MidiLearnController::LearnCommit& commit)
        { applyLearnCommit(commit); };
}

void MidiMappingEditor::write(const std::vector<Change>& changes, bool forward)
{
    MidiRouter::TableEdit edit;
    std::vector<int> slots;
    for (const auto& change : changes)
    {
        edit.bindings.push_back({change.location.slot, static_cast<uint8_t>(change.location.bindingClass),
                                 change.location.channel, change.location.number,
                                 forward ? change.after : change.before});
        if (std::find(slots.begin(), slots.end(), change.location.slot) == slots.end())
            slots.push_back(change.location.slot);
    }
    mRouter.editTable(edit);
    for (const auto& change : changes)
        for (auto* listener : std::vector<Listener*>(mListeners))
            if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
                listener->mappingChanged(change.location);
    if (autoSaveHook)
        for (const int slot : slots)
            autoSaveHook(slot);
}

bool MidiMappingEditor::perform(std::vector<Change> changes, const juce::String& name)
{
    if (changes.empty())
        return false;
    return mHistory.perform(new BindingEditCommand(*this, std::move(changes)), -1, name);
}

bool MidiMappingEditor::applyLearnCommit(const MidiLearnController::LearnCommit& commit)
{
    const auto& table = mRouter.getTable();
    const auto location = commit.event.location();
    std::vector<Change> changes;
    if (commit.option == 1)
        for (const auto& key : commit.targetBindings)
            if (!(key.location() == location))
                changes.push_back({key.location(), table.entryAt(key.location()), 0});
    changes.push_back({location, table.entryAt(location), commit.binding});
    perform(std::move(changes), "Learn MIDI Mapping");
    const auto now = mRouter.getTable().entryAt(location);
    const bool applied = CompiledBindingTable::isBound(now) &&
                         CompiledBindingTable::entryId(now) == CompiledBindingTable::entryId(commit.binding);
    const auto listeners = mCommitListeners;
    for (const auto& [id, listener] : listeners)
        if (listener)
            listener(commit, applied);
    return applied;
}

int MidiMappingEditor::addCommitListener(CommitListener listener)
{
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
    const auto entry = mRouter.getTable().entryAt(location);
    if (!CompiledBindingTable::isBound(entry))
        return false;
    return perform({{location, entry, 0}}, "Remove MIDI Mapping");
}

std::vector<MidiMappingEditor::SlotSnapshot>
MidiMappingEditor::captureSlots(const std::vector<int32_t>& slots) const
{
    std::vector<SlotSnapshot> snapshots;
    const auto& table = mRouter.getTable();
    for (const int32_t slot : slots)
    {
        if (slot < 0 || slot >= CompiledBindingTable::numSlots)
            continue;
        SlotSnapshot snapshot;
        snapshot.slot = slot;
        for (int channel = 1; channel <= CompiledBindingTable::numChannels; ++channel)
            snapshot.routes[static_cast<size_t>(channel - 1)] = table.routeWord(slot, channel);
        CompiledBindingTable::forEachLocationOfSlot(slot,
                                                    [&](const BindingLocation& location)
                                                    {
                                                        const auto entry = table.entryAt(location);
                                                        if (CompiledBindingTable::isBound(entry))
                                                            snapshot.bindings.emplace_back(location, entry);
                                                    });
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

void MidiMappingEditor::applySnapshots(const std::vector<SlotSnapshot>& snapshots)
{
    MidiRouter::TableEdit edit;
    for (const auto& snapshot : snapshots)
    {
        edit.resetRouteSlots.push_back(snapshot.slot);
        edit.clearBindingSlots.push_back(snapshot.slot);
        for (int channel = 1; channel <= CompiledBindingTable::numChannels; ++channel)
        {
            const uint16_t word = snapshot.routes[static_cast<size_t>(channel - 1)];
            edit.routes.push_back(
                {snapshot.slot, channel, static_cast<uint8_t>(CompiledBindingTable::routeKind(word)),
                 CompiledBindingTable::routeInstrumentPad(word), CompiledBindingTable::routeThru(word)});
        }
        for (const auto& [location, entry] : snapshot.bindings)
            edit.bindings.push_back({location.slot, static_cast<uint8_t>(location.bindingClass),
                                     location.channel, location.number, entry});
    }
    mRouter.editTable(edit);
    for (const auto& snapshot : snapshots)
        mRouter.requestSlotRelease(snapshot.slot);
}

bool MidiMappingEditor::performDeviceStep(const juce::String& device, const juce::String& name,
                                          const std::function<bool()>& action)
{
    if (mStore == nullptr)
        return false;
    const auto slots = mStore->slotsForDevice(device);
    if (slots.empty())
        return false;
    auto before = captureSlots(slots);
    const auto publications = mRouter.tablePublications();
    if (!action() || mRouter.tablePublications() == publications)
        return false;
    auto after = captureSlots(slots);
    return mHistory.perform(new DeviceMappingCommand(*this, std::move(before), std::move(after)), -1, name);
}

bool MidiMappingEditor::loadMapForDevice(const juce::String& device)
{
    return performDeviceStep(device, "Load MIDI Mapping",
                             [this, &device] { return mStore->applyMapForDevice(device); });
}

bool MidiMappingEditor::clearMappingForDevice(const juce::String& device)
{
    return performDeviceStep(device, "Clear MIDI Mapping",
                             [this, &device] { return mStore->clearMapForDevice(device); });
}

void MidiMappingEditor::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void MidiMappingEditor::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}
} // namespace ovra
