/*
 * Turns a request on notes into an UndoStep in two moves: the event records are read from the
 * segment by id or by pad, then handed with the state and segment to a step builder. Deleting and
 * clearing also change the shared NoteSelection at once, before the step is returned, so the
 * records have to be collected first.
 */
#include "ui/drumgrid/DrumGridNoteStepMaker.h"

#include "model/PadNumbering.h"
#include "model/SegmentEvents.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridNoteSelection.h"
#include "ui/drumgrid/DrumGridSegmentReader.h"

namespace ovra::ui::drumgrid
{
NoteStepMaker::NoteStepMaker(SequencerState* state, SegmentReader& segments, int segment, NoteSelection& selection) noexcept
    : mState(state),
      mSegments(segments),
      mSegment(segment),
      mSelection(selection)
{
}

std::optional<EventRecord> NoteStepMaker::find(int eventId) const
{
    if (mState == nullptr)
        return std::nullopt;
    return mSegments.read(mState, mSegment).findEvent(eventId);
}

std::vector<EventRecord> NoteStepMaker::selectedNotes() const
{
    return selectedIn(mState, mSegments, mSegment, mSelection);
}

std::vector<EventRecord> NoteStepMaker::selectedIn(SequencerState* state, SegmentReader& segments, int segment,
                                               const NoteSelection& selection)
{
    std::vector<EventRecord> notes;
    if (state == nullptr)
        return notes;
    const auto& events = segments.read(state, segment);
    // An id without an event is skipped, so the result can be shorter than the selection, which
    // itself keeps that id.
    for (const int id : selection.ids())
        if (const auto note = events.findEvent(id))
            notes.push_back(*note);
    return notes;
}

UndoStep NoteStepMaker::deleteNote(int eventId)
{
    // An unknown id gives an empty step and leaves the selection untouched.
    const auto note = find(eventId);
    if (!note)
        return {};
    mSelection.deselect(eventId);
    return deleteNoteStep(*note, mState, mSegment);
}

UndoStep NoteStepMaker::deleteSelected()
{
    // Read before the clear, since the lookup goes through the selected ids and would find none
    // afterwards.
    const auto notes = selectedNotes();
    mSelection.clear();
    if (mState == nullptr)
        return {};
    return deleteNotesStep(notes, mState, mSegment);
}

UndoStep NoteStepMaker::clearPad(int pad)
{
    if (mState == nullptr || !isValidPadNumber(pad))
        return {};
    std::vector<EventRecord> notes;
    for (const auto& note : mSegments.notes(mState, mSegment))
        if (note.eventPad == pad)
            notes.push_back(note);
    // Run for unselected notes too: one of them may be the primary, which deselect resets.
    for (const auto& note : notes)
        mSelection.deselect(note.eventId);
    if (notes.empty())
        return {};
    return clearPadRowStep(notes, mState, mSegment);
}

std::optional<EventRecord> NoteStepMaker::primaryNote()
{
    if (mSelection.primary() < 0 || mState == nullptr)
        return std::nullopt;
    const auto note = find(mSelection.primary());
    // The null state has returned above, so a miss here means the id is stale; the whole selection
    // goes, not only the primary.
    if (!note)
        mSelection.clear();
    return note;
}

UndoStep NoteStepMaker::nudgePrimary(int deltaTicks, int64_t length)
{
    const auto note = primaryNote();
    return note ? nudgeNoteStep(*note, deltaTicks, length, mState, mSegment) : UndoStep{};
}

UndoStep NoteStepMaker::nudgeSelected(int deltaTicks, int64_t length)
{
    // Stale ids are left out of the move without clearing the selection, unlike in nudgePrimary.
    return nudgeNotesStep(selectedNotes(), deltaTicks, length, mState, mSegment);
}

UndoStep NoteStepMaker::shiftPrimary(int semitones, const PianoLanes& lanes)
{
    const auto note = primaryNote();
    return note ? shiftNotePitchStep(*note, semitones, lanes, mState, mSegment) : UndoStep{};
}

UndoStep NoteStepMaker::shiftSelected(int semitones, const PianoLanes& lanes)
{
    return shiftNotesPitchStep(selectedNotes(), semitones, lanes, mState, mSegment);
}
} // namespace ovra::ui::drumgrid
