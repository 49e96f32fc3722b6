#pragma once

#include "midi/MidiDeviceMappingCommand.h"
#include "midi/MidiLearnController.h"
#include "midi/MidiRouter.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ovra
{
class ControlRegistry;
class EditHistory;
class MidiMappingStore;

// The one way the live MIDI mapping (the router's published table) changes as an undoable edit:
// every binding removed or edited, every channel routed, every device map loaded, cleared or
// reset, and every binding MIDI learn makes is one step of the edit history under a fixed name.
// A binding step holds one location; a routing or device step whole slots. Binding and routing
// steps (learn included) tell the auto-save callback their slot after every perform and undo,
// so that the device's map file follows; device steps never save.
//
// Every operation answers false, with nothing changed and no step, when it refuses: a key
// outside the table, nothing bound there, nothing to change, a device in no slot, a map that is
// missing or that the router would not take, or a history that does not take the step.
//
// Message thread only. The router, the history and the registry outlive the editor, and the
// editor outlives the commands it hands the history (the processor owns all of them).
class MidiMappingEditor
{
public:
    MidiMappingEditor(MidiRouter& router, EditHistory& history, ControlRegistry& registry);
    ~MidiMappingEditor();

    MidiMappingEditor(const MidiMappingEditor&) = delete;
    MidiMappingEditor& operator=(const MidiMappingEditor&) = delete;

    // Learned bindings commit through this editor ("Learn MIDI Mapping"); null detaches.
    void attachLearn(MidiLearnController* learn);
    // Where the device steps find the devices' maps; without a store they refuse.
    void setMappingStore(MidiMappingStore* store) noexcept { mStore = store; }

    // Valid keys: slot 0..7, class 0..4, channel 1..16, and for notes and control changes a
    // number 0..127 (the other classes take any number and mean 0).
    static bool isValidKey(const BindingLocation& location) noexcept;

    // The learned binding, when the registry knows its target ("Learn MIDI Mapping"); with the
    // commit's option 1, each other binding of the target is then removed as its own step.
    // Returns whether the table now binds the message to the target; the commit listeners are
    // told either way.
    bool applyLearnCommit(const MidiLearnController::LearnCommit& commit);
    // "Clear MIDI Binding".
    bool removeBinding(const BindingLocation& location);
    // New mode (0..5), relative encoding (0..2) and flags (within 0x07) of a bound entry, its
    // target kept ("Edit MIDI Binding"). Values outside those ranges are refused.
    bool editBinding(const BindingLocation& location, uint8_t mode, uint8_t relative, uint8_t flags);
    // Routes of one slot, each record's own slot ignored and its channel clamped to 1..16
    // ("Edit MIDI Routing"). False for a slot outside 0..7, an empty list or nothing different.
    bool setRoutes(int slot, std::vector<MidiRouter::RouteEdit> routes);
    // The device's saved map, else its built-in one, into every slot the device holds ("Load MIDI
    // Mapping").
    bool loadMapForDevice(const juce::String& device);
    // Every slot of the device back to the default routes without bindings ("Clear MIDI
    // Mapping"); the saved file stays.
    bool clearMappingForDevice(const juce::String& device);
    // Deletes the device's saved file and loads its built-in map ("Reset MIDI Mapping"); false,
    // touching nothing, when the device has no built-in map. Undo restores the live mapping only.
    bool resetToFactoryForDevice(const juce::String& device);

    // Told after every learned binding this editor handled, with whether the table now binds the
    // message to the commit's target. Returns the id to remove it with (from 1). A listener
    // removed during a notification is not called in it; one added is first called at the next.
    using CommitListener = std::function<void(const MidiLearnController::LearnCommit&, bool applied)>;
    int addCommitListener(CommitListener listener);
    void removeCommitListener(int id);

    // Called with the input slot of every binding or routing step after each perform and undo.
    std::function<void(int slot)> autoSave;
    // A function that calls autoSave (looked up when it runs) while the editor lives.
    std::function<void(int)> autoSaveHook() const;

private:
    bool recordBinding(const BindingLocation& location, CompiledBindingTable::Entry before,
                       CompiledBindingTable::Entry after, const juce::String& name);
    // Runs an action that rewrites the device's slots and records what it did as one step.
    bool performDeviceStep(const juce::String& device, const juce::String& name,
                           const std::function<bool()>& action);
    // Records a slot step whose change is already live; when the history does not take it, the
    // slots go back to `before`.
    bool recordSlots(std::vector<SlotSnapshot> before, std::vector<SlotSnapshot> after, bool withHook,
                     const juce::String& name);
    bool isKnownTarget(const ControlAddress& target) const;
    void notifyCommitListeners(const MidiLearnController::LearnCommit& commit, bool applied);

    MidiRouter& mRouter;
    EditHistory& mHistory;
    ControlRegistry& mRegistry;
    MidiLearnController* mLearn = nullptr;
    MidiMappingStore* mStore = nullptr;
    std::vector<std::pair<int, CommitListener>> mCommitListeners;
    int mNextCommitListenerId = 1;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace ovra
