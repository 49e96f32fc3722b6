#pragma once

#include "midi/MidiLearnController.h"
#include "midi/MidiRouter.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ovra
{
class EditHistory;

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

    bool perform(std::vector<Change> changes, const juce::String& name);
    void write(const std::vector<Change>& changes, bool forward);

    MidiRouter& mRouter;
    EditHistory& mHistory;
    MidiLearnController* mLearn = nullptr;
    std::vector<Listener*> mListeners;
    std::vector<std::pair<int, CommitListener>> mCommitListeners;
    int mNextCommitListenerId = 0;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
} // namespace ovra
