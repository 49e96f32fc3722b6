// The drum grid's edits of the segment's notes: each is one command built by drumgrid::NoteStepMaker
// and committed through drumgrid::EditWriter; plus the editor's own undo and redo.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/PadNumbering.h"
#include "model/SequencerState.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"
#include "ui/drumgrid/DrumGridNoteStepMaker.h"

#include <algorithm>
#include <utility>

namespace ovra::ui::drumgrid
{
// The step classes hand over finished commands here; ownership moves on to mEdits, so the caller's
// pointer is empty afterwards.
void DrumGridEditorComponent::commitEdit(std::unique_ptr<SequenceEditCommand> command, const juce::String& name)
{
    mEdits.commitEdit(std::move(command), name);
}

EventRecord DrumGridEditorComponent::newEventAt(int row, int64_t tick)
{
    // Builds the record for a new note without placing it: the pad comes from the view, the tick
    // is limited to the segment, and gate and pitch follow from the pad.
    EventRecord event;
    const bool piano = mShown.view == ViewMode::PianoRoll;
    // A row that has no pad falls back to pad 0 instead of carrying a negative number.
    event.eventPad = piano ? pianoRollPad() : std::max(0, padOfRow(row));
    const int64_t length = segmentLengthTicks();
    // The last tick a note can start on is length - 1; a segment of fewer than two ticks leaves
    // only tick 0.
    event.tick = length < 2 ? 0 : static_cast<int>(std::clamp<int64_t>(tick, 0, length - 1));
    event.velocity = 1.0f;
    // Only a pad that hosts an instrument starts with a gate, one division step long; a gate of 0
    // is the note without length.
    event.gateLength = padHostsInstrument(event.eventPad) ? divisionStep() : 0;
    if (piano)
    {
        // A negative row stands for the pad's own pitch. Lane 45 on a pad pitched 2 gives an
        // offset of 48 - 45 - 2 = 1.
        const int lane = row < 0 ? drumgrid::rootLane : std::min(row, drumgrid::laneCount - 1);
        event.pitchOffset = drumgrid::pitchOffsetForLane(lane, padPitch(event.eventPad));
    }
    if (services.sequencerState != nullptr)
        event.eventId = services.sequencerState->takeNextEventId();
    return event;
}

int DrumGridEditorComponent::addHit(int row, int64_t tick)
{
    return mPointer.addNote(pointerView(), row, tick);
}

drumgrid::NoteStepMaker DrumGridEditorComponent::noteSteps()
{
    // Built anew for each edit, so that it works on the segment being edited at that moment.
    return {services.sequencerState, mTree.segments(), editSegment(), mNotes};
}

void DrumGridEditorComponent::deleteHit(int eventId)
{
    commitStep(noteSteps().deleteNote(eventId));
}

void DrumGridEditorComponent::deleteSelection()
{
    commitStep(noteSteps().deleteSelected());
}

void DrumGridEditorComponent::clearPadRow(int row)
{
    // With all pads shown the row is the pad number itself; otherwise it counts within the bank.
    const int pad = mShown.allPads ? row : padNumber(mShown.bank, row);
    if (isValidPadNumber(pad))
        mPointer.clearRow(pointerView(), pad);
}

void DrumGridEditorComponent::nudgeHit(int deltaTicks)
{
    commitStep(noteSteps().nudgePrimary(deltaTicks, segmentLengthTicks()));
}

void DrumGridEditorComponent::nudgeSelection(int deltaTicks)
{
    commitStep(noteSteps().nudgeSelected(deltaTicks, segmentLengthTicks()));
}

void DrumGridEditorComponent::shiftHitPitch(int semitones)
{
    commitStep(noteSteps().shiftPrimary(semitones, pianoLanes()));
}

void DrumGridEditorComponent::shiftSelectionPitch(int semitones)
{
    // Rows are pads outside the piano roll, so there a lane shift has no meaning.
    if (mShown.view != ViewMode::PianoRoll)
        return;
    commitStep(noteSteps().shiftSelected(semitones, pianoLanes()));
}

void DrumGridEditorComponent::setSelection(std::vector<int> eventIds, int primary)
{
    mNotes.setIds(std::move(eventIds));
    mNotes.setPrimary(primary);
    applyPrimaryRule(primary);
    repaint();
}

void DrumGridEditorComponent::stepHistory(bool redo)
{
    // Refused in the middle of a gesture, whose copies of the notes would no longer match the
    // sequence.
    if (!isIdle() || !mEdits.stepHistory(redo))
        return;
    // The step can remove selected notes, so the selection is pruned before the repaint.
    pruneSelection();
    clampTimeView();
    repaint();
}
} // namespace ovra::ui::drumgrid
