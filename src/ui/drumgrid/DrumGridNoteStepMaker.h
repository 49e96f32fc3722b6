#pragma once

#include "model/EventRecord.h"
#include "ui/drumgrid/DrumGridUndoSteps.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ovra
{
class SequencerState;
} // namespace ovra

namespace ovra::ui::drumgrid
{
class NoteSelection;
class SegmentReader;
struct PianoLanes;

// Makes the undo step of a click or a key on the notes of one segment, and commits nothing: each
// picks its notes from the selection and the segment, keeps the selection to what remains, and
// gives the step for EditWriter to commit (no command: nothing changes). Made for one edit over
// the grid's models; no window.
class NoteStepMaker
{
public:
    NoteStepMaker(SequencerState* state, SegmentReader& segments, int segment, NoteSelection& selection) noexcept;

    std::optional<EventRecord> find(int eventId) const;
    // The selected notes that exist, in the order they were selected.
    std::vector<EventRecord> selectedNotes() const;
    static std::vector<EventRecord> selectedIn(SequencerState* state, SegmentReader& segments, int segment,
                                               const NoteSelection& selection);

    // One note deleted; it leaves the selection.
    UndoStep deleteNote(int eventId);
    // The selected notes deleted; the selection empties.
    UndoStep deleteSelected();
    // Every note of the pad cleared; they leave the selection.
    UndoStep clearPad(int pad);
    // The primary note or the selected notes moved by deltaTicks inside a segment of length ticks;
    // a primary note that no longer exists empties the selection.
    UndoStep nudgePrimary(int deltaTicks, int64_t length);
    UndoStep nudgeSelected(int deltaTicks, int64_t length);
    // The primary note or the selected notes up or down the piano roll's lanes.
    UndoStep shiftPrimary(int semitones, const PianoLanes& lanes);
    UndoStep shiftSelected(int semitones, const PianoLanes& lanes);

private:
    // The primary note, or none (the selection emptied when it no longer exists).
    std::optional<EventRecord> primaryNote();

    SequencerState* mState;
    SegmentReader& mSegments;
    int mSegment;
    NoteSelection& mSelection;
};
} // namespace ovra::ui::drumgrid
