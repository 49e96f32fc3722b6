#pragma once

#include "midi/MidiLearnController.h"
#include "midi/MidiRouter.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ovra
{
class EditHistory;
class MidiMappingStore;

// The undoable side of the controller maps: every change of the published bindings that a
// user makes (a learned binding, a removed one) is one step of the edit history that writes
// the table through the router's editTable, and after every change (or its undo) the slot's
// device map is saved through autoSaveHook.
//
// Message thread only.
class MidiMappingEditor
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A binding was written, removed, or one of those undone.
        virtual void mappingChanged(const BindingLocation& location) = 0;
    };

    MidiMappingEditor(MidiRouter& router, EditHistory& history);
    ~MidiMappingEditor();

    MidiMappingEditor(const MidiMappingEditor&) = delete;
    MidiMappingEditor& operator=(const MidiMappingEditor&) = delete;

    // Learned bindings commit through this editor ("Learn MIDI Mapping"); null detaches.
    void attachLearn(MidiLearnController* learn);

    // Writes the learned binding. With option 1 the target's other bindings go in the same step.
    bool applyLearnCommit(const MidiLearnController::LearnCommit& commit);
    // Removes the binding at the location ("Remove MIDI Mapping"); false when nothing is bound.
    bool removeBinding(const BindingLocation& location);

    // Where the device steps find the devices' maps; without a store they do nothing.
    void setMappingStore(MidiMappingStore* store) noexcept { mStore = store; }
    // Loads the device's saved map, else its built-in one, into every slot the device holds, as
    // one step "Load MIDI Mapping". False (no step) when the device holds no slot, has no map or
    // the router refused the map.
    bool loadMapForDevice(const juce::String& device);
    // Every slot of the device back to the default routes without bindings, as one step "Clear
    // MIDI Mapping"; the saved file stays. False (no step) when the device holds no slot.
    bool clearMappingForDevice(const juce::String& device);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Told after every learned binding this editor handled, with whether the table now binds the
    // message to the commit's target. Returns the id to remove it with (counting from 0).
    using CommitListener = std::function<void(const MidiLearnController::LearnCommit&, bool applied)>;
    int addCommitListener(CommitListener listener);
    void removeCommitListener(int id);

    // Called with the input slot of every changed binding after the change.
    std::function<void(int)> autoSaveHook;

private:
    struct Change
    {
        BindingLocation location;
        CompiledBindingTable::Entry before = 0;
        CompiledBindingTable::Entry after = 0;
    };
    class BindingEditCommand;
    class DeviceMappingCommand;
    // The routes and the bound entries of one input slot.
    struct SlotSnapshot
    {
        int32_t slot = 0;
        std::array<uint16_t, CompiledBindingTable::numChannels> routes{};
        std::vector<std::pair<BindingLocation, CompiledBindingTable::Entry>> bindings;
    };
    std::vector<SlotSnapshot> captureSlots(const std::vector<int32_t>& slots) const;
    void applySnapshots(const std::vector<SlotSnapshot>& snapshots);
    // Runs an action that rewrites the device's slots and records what it did as one step.
    bool performDeviceStep(const juce::String& device, const juce::String& name,
                           const std::function<bool()>& action);

    bool perform(std::vector<Change> changes, const juce::String& name);
    void write(const std::vector<Change>& changes, bool forward);

    MidiRouter& mRouter;
    EditHistory& mHistory;
    MidiLearnController* mLearn = nullptr;
    MidiMappingStore* mStore = nullptr;
    std::vector<Listener*> mListeners;
    std::vector<std::pair<int, CommitListener>> mCommitListeners;
    int mNextCommitListenerId = 0;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace ovra
