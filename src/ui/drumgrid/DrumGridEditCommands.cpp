/*
 * Reads and changes the sequencer's segments for the drum grid. A drag writes straight into the
 * tree through write, add, insert and remove, and the caller then calls afterLiveWrite once to
 * announce the result. Finished edits arrive as commands through commitEdit or commitNamed, which
 * set the name that commit hands to the edit history. Without sequencer state the live writes do
 * nothing, and without a history a command is performed directly.
 */
#include "ui/drumgrid/DrumGridEditCommands.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridEditorServices.h"

#include <utility>

namespace ovra::ui::drumgrid
{
EditCommands::EditCommands(const DrumGridEditorServices& services, std::function<void()> changed)
    : mServices(services)
    , mChanged(std::move(changed))
{
}

//==============================================================================
// Reads of the tree.
juce::ValueTree EditCommands::segmentTree(int segment) const
{
    // A segment out of range gives an invalid tree, which callers can test with isValid.
    if (mServices.sequencerState == nullptr || segment < 0 || segment >= SequencerState::segmentCount)
        return {};
    return read(segment).getSegmentTree();
}

const SegmentEvents& EditCommands::read(int segment) const
{
    return mReader.read(mServices.sequencerState, segment);
}

const std::vector<EventRecord>& EditCommands::notes(int segment) const
{
    return mReader.notes(mServices.sequencerState, segment);
}

std::optional<EventRecord> EditCommands::find(int segment, int eventId) const
{
    if (mServices.sequencerState == nullptr)
        return std::nullopt;
    return read(segment).findEvent(eventId);
}

bool EditCommands::holdsNotes(int segment) const
{
    return SegmentReader::holdsNotes(mServices.sequencerState, segment);
}

int EditCommands::lengthBarsOf(int segment) const
{
    return mReader.lengthBars(mServices.sequencerState, segment);
}

void EditCommands::writeActiveSegment(int segment) const
{
    if (mServices.sequencerState == nullptr)
        return;
    // A ValueTree is a handle to shared data, so setting the property on this local copy changes
    // the sequencer's own tree. The null undo manager keeps a change of segment out of the undo
    // steps.
    juce::ValueTree sequencer = mServices.sequencerState->getSequencerTree();
    sequencer.setProperty(ids::activeSegment, segment, nullptr);
}

bool EditCommands::recording() const
{
    return mServices.recording();
}

void EditCommands::republish() const
{
    if (mServices.onSequenceEdited)
        mServices.onSequenceEdited();
}

void EditCommands::toast(const juce::String& text) const
{
    if (mServices.showToast)
        mServices.showToast(text);
}

//==============================================================================
// Live writes of a drag: straight into the tree, then republished unless recording.
void EditCommands::write(int segment, const EventRecord& event) const
{
    if (mServices.sequencerState != nullptr)
        mServices.sequencerState->segment(segment).updateEvent(event.eventId, event);
}

void EditCommands::add(int segment, const EventRecord& event) const
{
    if (mServices.sequencerState == nullptr)
        return;
    // The node is filled before it joins the events, so a listener told of the new child already
    // finds its properties.
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, event);
    juce::ValueTree events = mServices.sequencerState->segment(segment).getEventsTree();
    events.appendChild(node, nullptr);
}

void EditCommands::insert(int segment, const EventRecord& event, int index) const
{
    if (mServices.sequencerState == nullptr)
        return;
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, event);
    juce::ValueTree events = mServices.sequencerState->segment(segment).getEventsTree();
    // The index puts a note back at a given place among the events. A negative index, or one past
    // the end, appends.
    events.addChild(node, index, nullptr);
}

void EditCommands::remove(int segment, int eventId) const
{
    if (mServices.sequencerState != nullptr)
        mServices.sequencerState->segment(segment).removeEvent(eventId);
}

// Called after live writes, and after a command performed without a history. While recording, the
// sequence is not republished, but the changed callback still runs.
void EditCommands::afterLiveWrite() const
{
    if (!recording())
        republish();
    if (mChanged)
        mChanged();
}

//==============================================================================
// Commits.
void EditCommands::commit(std::unique_ptr<juce::UndoableAction> command, int padTag)
{
    if (command == nullptr)
        return;
    if (mServices.editHistory != nullptr)
    {
        // Ownership passes to the history with release(). This path neither republishes nor runs
        // the changed callback here.
        mServices.editHistory->perform(command.release(), padTag, mLastName);
        return;
    }
    // Without a history the command is performed once and destroyed on return, so it cannot be
    // undone.
    command->perform();
    afterLiveWrite();
}

void EditCommands::commitEdit(std::unique_ptr<SequenceEditCommand> command, const juce::String& name)
{
    if (command == nullptr)
        return;
    // Read before the command is moved away below, after which the pointer is null.
    const int tag = command->firstPad();
    // Set before the commit, which passes this name to the history. An empty name falls back to
    // the one for the command's type.
    mLastName = name.isNotEmpty() ? name : SequenceEditCommand::nameForType(command->type);
    commit(std::move(command), tag);
}

void EditCommands::commitNamed(std::unique_ptr<juce::UndoableAction> command, const juce::String& name)
{
    mLastName = name;
    // A general action has no first pad to ask for, so -1 goes in as the pad tag.
    commit(std::move(command), -1);
    toast(mLastName);
}

bool EditCommands::stepHistory(bool redo)
{
    auto* history = mServices.editHistory;
    if (history == nullptr)
        return false;
    const auto& undoManager = history->getUndoManager();
    // Read before the step, because the step moves the history's position. After "Move" and then
    // "Delete", undoing must announce "Delete", while the undo description afterwards would
    // already say "Move".
    const auto name = redo ? undoManager.getRedoDescription() : undoManager.getUndoDescription();
    // When the history reports that nothing was stepped, there is no toast and the caller gets
    // false.
    if (!(redo ? history->redo() : history->undo()))
        return false;
    toast((redo ? "Redo: " : "Undo: ") + (name.isEmpty() ? juce::String("Edit") : name));
    return true;
}
} // namespace ovra::ui::drumgrid
