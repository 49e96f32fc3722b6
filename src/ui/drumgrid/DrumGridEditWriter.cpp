/*
 * Puts note edits into the sequencer's tree by two routes. During a drag, write, add, insert and
 * remove change the tree directly, and the caller ends a batch with afterLiveWrite, which
 * republishes and reports the change. A finished edit goes through commitEdit or commitNamed,
 * which set mLastName first and then hand the command to commit, where that name becomes the
 * step's name. Without sequencer state a write does nothing; without a history a command still
 * runs but leaves nothing to undo.
 */
#include "ui/drumgrid/DrumGridEditWriter.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridEditorServices.h"
#include "ui/kit/HistoryNotice.h"

#include <utility>

namespace ovra::ui::drumgrid
{
EditWriter::EditWriter(const DrumGridEditorServices& services, std::function<void()> changed)
    : mServices(services)
    , mChanged(std::move(changed))
{
}

void EditWriter::writeActiveSegment(int segment) const
{
    if (mServices.sequencerState == nullptr)
        return;
    juce::ValueTree sequencer = mServices.sequencerState->getSequencerTree();
    sequencer.setProperty(ids::activeSegment, segment, nullptr);
}

bool EditWriter::recording() const
{
    return mServices.recording();
}

void EditWriter::republish() const
{
    if (mServices.onSequenceEdited)
        mServices.onSequenceEdited();
}

void EditWriter::toast(const juce::String& text) const
{
    if (mServices.showToast)
        mServices.showToast(text);
}

//==============================================================================
// Live writes of a drag: straight into the tree, then republished unless recording.
void EditWriter::write(int segment, const EventRecord& event) const
{
    if (mServices.sequencerState != nullptr)
        mServices.sequencerState->segment(segment).updateEvent(event.eventId, event);
}

void EditWriter::add(int segment, const EventRecord& event) const
{
    if (mServices.sequencerState == nullptr)
        return;
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, event);
    juce::ValueTree events = mServices.sequencerState->segment(segment).getEventsTree();
    // The null undo manager keeps this write out of undo; the step that covers it comes from the
    // later commit.
    events.appendChild(node, nullptr);
}

void EditWriter::insert(int segment, const EventRecord& event, int index) const
{
    if (mServices.sequencerState == nullptr)
        return;
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, event);
    juce::ValueTree events = mServices.sequencerState->segment(segment).getEventsTree();
    // The index is the place among the segment's event nodes, so a note can be put back where it
    // stood; ValueTree appends when the index is negative or past the end.
    events.addChild(node, index, nullptr);
}

void EditWriter::remove(int segment, int eventId) const
{
    if (mServices.sequencerState != nullptr)
        mServices.sequencerState->segment(segment).removeEvent(eventId);
}

void EditWriter::afterLiveWrite() const
{
    if (!recording())
        republish();
    if (mChanged)
        mChanged();
}

//==============================================================================
// Commits.
void EditWriter::commit(std::unique_ptr<juce::UndoableAction> command, int padTag)
{
    if (command == nullptr)
        return;
    if (mServices.editHistory != nullptr)
    {
        // release gives up ownership, so the history receives a raw pointer and this method must
        // not touch the command again.
        mServices.editHistory->perform(command.release(), padTag, mLastName);
        return;
    }
    // With no history the command runs here and is destroyed on return.
    command->perform();
    afterLiveWrite();
}

void EditWriter::commitEdit(std::unique_ptr<SequenceEditCommand> command, const juce::String& name)
{
    if (command == nullptr)
        return;
    // Pad and type are read before the move, which leaves command empty.
    const int tag = command->firstPad();
    mLastName = name.isNotEmpty() ? name : SequenceEditCommand::nameForType(command->type);
    commit(std::move(command), tag);
}

void EditWriter::commitNamed(std::unique_ptr<juce::UndoableAction> command, const juce::String& name)
{
    mLastName = name;
    commit(std::move(command), -1);
    toast(mLastName);
}

bool EditWriter::stepHistory(bool redo)
{
    auto* history = mServices.editHistory;
    if (history == nullptr)
        return false;
    const auto& undoManager = history->getUndoManager();
    // The description is read before the step, because undo or redo moves the history on and the
    // same call would then name a different step.
    const auto name = redo ? undoManager.getRedoDescription() : undoManager.getUndoDescription();
    if (!(redo ? history->redo() : history->undo()))
        return false;
    // Named as every view names a step: with the pad when the whole step concerns one.
    toast(historyNotice(redo ? "Redo" : "Undo", name.isEmpty() ? juce::String("Edit") : name,
                        history->getStepPad()));
    return true;
}
} // namespace ovra::ui::drumgrid
