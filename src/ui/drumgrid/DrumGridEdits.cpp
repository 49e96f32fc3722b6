// The drum grid's edits of the segment's notes: each is one command through the edit history,
// named by its type and built by drumgrid::NoteEdits; plus the live writes of a running drag and the editor's own undo and redo.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridGestureSteps.h"
#include "ui/drumgrid/DrumGridNoteEdits.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
using Command = SequenceEditCommand;
} // namespace

//==============================================================================
// Reads of the tree.
juce::ValueTree DrumGridEditorComponent::segmentTree(int segment) const
{
    if (services.sequencerState == nullptr || segment < 0 || segment >= SequencerState::segmentCount)
        return {};
    return readSegment(segment).getSegmentTree();
}

const SegmentEvents& DrumGridEditorComponent::readSegment(int segment) const
{
    return mSegments.read(services.sequencerState, segment);
}

const std::vector<EventRecord>& DrumGridEditorComponent::currentEvents(int segment) const
{
    return mSegments.notes(services.sequencerState, segment);
}

std::vector<EventRecord> DrumGridEditorComponent::segmentEvents(int segment) const
{
    return currentEvents(segment);
}

std::optional<EventRecord> DrumGridEditorComponent::findEvent(int eventId) const
{
    if (services.sequencerState == nullptr)
        return std::nullopt;
    return readSegment(editSegment()).findEvent(eventId);
}

bool DrumGridEditorComponent::segmentHoldsNotes(int segment) const
{
    return services.sequencerState != nullptr && segment >= 0 && segment < SequencerState::segmentCount &&
           services.sequencerState->segmentHasEvents(segment);
}

bool DrumGridEditorComponent::recording() const
{
    return services.isRecording && services.isRecording();
}

void DrumGridEditorComponent::republish()
{
    if (services.onSequenceEdited)
        services.onSequenceEdited();
}

void DrumGridEditorComponent::toast(const juce::String& text) const
{
    if (services.showToast)
        services.showToast(text);
}

//==============================================================================
// Live writes of a drag: straight into the tree, then republished unless recording.
void DrumGridEditorComponent::writeLive(const EventRecord& event)
{
    if (services.sequencerState != nullptr)
        services.sequencerState->segment(editSegment()).updateEvent(event.eventId, event);
}

void DrumGridEditorComponent::addLive(const EventRecord& event)
{
    if (services.sequencerState == nullptr)
        return;
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, event);
    juce::ValueTree events = services.sequencerState->segment(editSegment()).getEventsTree();
    events.appendChild(node, nullptr);
}

void DrumGridEditorComponent::insertLive(const EventRecord& event, int index)
{
    if (services.sequencerState == nullptr)
        return;
    juce::ValueTree node(ids::event);
    SegmentEvents::writeEvent(node, event);
    juce::ValueTree events = services.sequencerState->segment(editSegment()).getEventsTree();
    events.addChild(node, index, nullptr);
}

void DrumGridEditorComponent::removeLive(int eventId)
{
    if (services.sequencerState != nullptr)
        services.sequencerState->segment(editSegment()).removeEvent(eventId);
}

void DrumGridEditorComponent::afterLiveWrite()
{
    if (!recording())
        republish();
    repaint();
}

//==============================================================================
void DrumGridEditorComponent::commitSequenceEdit(std::unique_ptr<juce::UndoableAction> command, int padTag)
{
    if (command == nullptr)
        return;
    if (services.editHistory != nullptr)
    {
        services.editHistory->perform(command.release(), padTag, mLastEditName);
        return;
    }
    command->perform();
    if (!recording())
        republish();
    repaint();
}

void DrumGridEditorComponent::commitEdit(std::unique_ptr<SequenceEditCommand> command, const juce::String& name)
{
    if (command == nullptr)
        return;
    const int tag = command->firstPad();
    mLastEditName = name.isNotEmpty() ? name : Command::nameForType(command->type);
    commitSequenceEdit(std::move(command), tag);
}

EventRecord DrumGridEditorComponent::newEventAt(int row, int64_t tick)
{
    EventRecord event;
    const bool piano = mShown.view == ViewMode::PianoRoll;
    event.eventPad = piano ? pianoRollPad() : std::max(0, padOfRow(row));
    const int64_t length = segmentLengthTicks();
    event.tick = length < 2 ? 0 : static_cast<int>(std::clamp<int64_t>(tick, 0, length - 1));
    event.velocity = 1.0f;
    event.gateLength = padHostsInstrument(event.eventPad) ? divisionStep() : 0;
    if (piano)
    {
        const int lane = row < 0 ? drumgrid::rootLane : std::min(row, drumgrid::laneCount - 1);
        event.pitchOffset = drumgrid::pitchOffsetForLane(lane, padPitch(event.eventPad));
    }
    if (services.sequencerState != nullptr)
        event.eventId = services.sequencerState->takeNextEventId();
    return event;
}

int DrumGridEditorComponent::addHit(int row, int64_t tick)
{
    if (services.sequencerState == nullptr)
        return -1;
    if (mShown.view == ViewMode::PianoRoll && !isLanePlayable(row))
        return -1;
    if (mShown.view == ViewMode::Grid && padOfRow(row) < 0)
        return -1;
    const auto event = newEventAt(row, tick);
    commitStep(drumgrid::addNoteStep(event, services.sequencerState, editSegment()));
    return event.eventId;
}

drumgrid::NoteEdits DrumGridEditorComponent::noteEdits()
{
    return {services.sequencerState, mSegments, editSegment(), mNotes};
}

void DrumGridEditorComponent::deleteHit(int eventId)
{
    commitStep(noteEdits().deleteNote(eventId));
}

void DrumGridEditorComponent::deleteSelection()
{
    commitStep(noteEdits().deleteSelected());
}

void DrumGridEditorComponent::clearPadRow(int row)
{
    const int pad = mShown.allPads ? row : row + 8 * mShown.bank;
    if (services.sequencerState == nullptr || pad < 0 || pad > 31)
        return;
    // Either way the view says what the clear did.
    auto step = noteEdits().clearPad(pad);
    if (step.command == nullptr)
        return toast("Nothing to clear");
    commitStep(std::move(step));
}

void DrumGridEditorComponent::nudgeHit(int deltaTicks)
{
    commitStep(noteEdits().nudgePrimary(deltaTicks, segmentLengthTicks()));
}

void DrumGridEditorComponent::nudgeSelection(int deltaTicks)
{
    commitStep(noteEdits().nudgeSelected(deltaTicks, segmentLengthTicks()));
}

void DrumGridEditorComponent::shiftHitPitch(int semitones)
{
    commitStep(noteEdits().shiftPrimary(semitones, pianoLanes()));
}

void DrumGridEditorComponent::shiftSelectionPitch(int semitones)
{
    if (mShown.view != ViewMode::PianoRoll)
        return;
    commitStep(noteEdits().shiftSelected(semitones, pianoLanes()));
}

//==============================================================================
// Selection upkeep.
void DrumGridEditorComponent::applyPrimaryRule(int requested)
{
    mNotes.applyPrimaryRule(requested);
}

void DrumGridEditorComponent::deselectEvent(int eventId)
{
    mNotes.deselect(eventId);
}

void DrumGridEditorComponent::pruneSelection()
{
    mNotes.prune([this](int id) { return findEvent(id).has_value(); });
}

std::vector<EventRecord> DrumGridEditorComponent::selectedEvents() const
{
    return drumgrid::NoteEdits::selectedIn(services.sequencerState, mSegments, editSegment(), mNotes);
}

void DrumGridEditorComponent::setSelection(std::vector<int> eventIds, int primary)
{
    mNotes.setIds(std::move(eventIds));
    mNotes.setPrimary(primary);
    applyPrimaryRule(primary);
    repaint();
}

//==============================================================================
void DrumGridEditorComponent::undoEdit()
{
    stepHistory(false);
}

void DrumGridEditorComponent::redoEdit()
{
    stepHistory(true);
}

void DrumGridEditorComponent::stepHistory(bool redo)
{
    if (services.editHistory == nullptr || !isIdle())
        return;
    const auto& undoManager = services.editHistory->getUndoManager();
    const auto name = redo ? undoManager.getRedoDescription() : undoManager.getUndoDescription();
    if (!(redo ? services.editHistory->redo() : services.editHistory->undo()))
        return;
    pruneSelection();
    clampTimeView();
    repaint();
    toast((redo ? "Redo: " : "Undo: ") + (name.isEmpty() ? juce::String("Edit") : name));
}
} // namespace ovra::ui
