#pragma once

#include "model/EventRecord.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ovra
{
class SequenceEditCommand;
class SequencerState;
} // namespace ovra

namespace ovra::ui::drumgrid
{
struct PianoLanes;

// What one edit of the grid's notes (a finished drag, a click, a key) writes as its one undo
// step: the command, its name and whether the view tells it. The builders below make it from
// the notes as they were and as they are to be; they commit nothing and see no window.
struct UndoStep
{
    std::unique_ptr<SequenceEditCommand> command; // null: the gesture changed nothing
    juce::String name;                            // the undo name
    bool announce = false;                        // the view shows the name when it commits
};

// The undo name of a piano-roll drag that changed both the time and the pitch of a note.
inline constexpr const char* moveNoteName = "Move Note";

// A command as a step, named for its type unless a name is given.
UndoStep commandStep(std::unique_ptr<SequenceEditCommand> command, bool announce, juce::String name = {});

// The command that rewrites one note from before to after under type's name.
std::unique_ptr<SequenceEditCommand> singleNoteCommand(int type, SequencerState* state, int segment,
                                                       const EventRecord& before, const EventRecord& after);

// Two velocities the grid tells apart.
bool velocitiesDiffer(float a, float b) noexcept;

// The drags that reshape the one note under the press.
enum class NoteDrag
{
    move,
    velocity,
    gateLength,
    trimStart,
};

// The step of a drag on one note: was as at the press, now as the drag left it. In the
// piano roll a move that changed the pitch is a pitch step, named a note move when the
// time changed too.
UndoStep noteDragStep(NoteDrag drag, bool pianoRoll, const EventRecord& was, const EventRecord& now,
                         SequencerState* state, int segment);

// The drags over several notes at once.
enum class GroupDrag
{
    move,       // the selection dragged as one
    velocities, // the velocity strip swept over notes
};

// The step of a drag over several notes: each note as it was at the press beside how it is
// now (nullopt: gone meanwhile, left out). A velocity sweep leaves out the notes whose
// velocity it did not change.
UndoStep groupDragStep(GroupDrag drag, const std::vector<EventRecord>& atPress,
                          const std::function<std::optional<EventRecord>(int eventId)>& now, SequencerState* state,
                          int segment);

// The steps of a click or a key on notes: the caller picks the notes, these decide what changes
// and build the command that makes it (null: nothing changes).
// A click that adds a note (not announced).
UndoStep addNoteStep(const EventRecord& note, SequencerState* state, int segment);
// Delete of one note (not announced), of the selected notes (announced).
UndoStep deleteNoteStep(const EventRecord& note, SequencerState* state, int segment);
UndoStep deleteNotesStep(const std::vector<EventRecord>& notes, SequencerState* state, int segment);
// Clear of a pad row's notes (announced).
UndoStep clearPadRowStep(const std::vector<EventRecord>& notes, SequencerState* state, int segment);
// A nudge of one note by deltaTicks, held inside a segment of length ticks (announced).
UndoStep nudgeNoteStep(const EventRecord& note, int deltaTicks, int64_t length, SequencerState* state, int segment);
// A nudge of several notes together, the shift limited so that none leaves the segment (announced).
UndoStep nudgeNotesStep(const std::vector<EventRecord>& notes, int deltaTicks, int64_t length,
                           SequencerState* state, int segment);
// One note up (semitones > 0) or down the piano roll's lanes: none at the last lane or onto one
// the pad may not play (announced).
UndoStep shiftNotePitchStep(const EventRecord& note, int semitones, const PianoLanes& lanes, SequencerState* state,
                               int segment);
// Several notes shifted together: none when any would leave the lanes or land on one the pad
// may not play (announced).
UndoStep shiftNotesPitchStep(const std::vector<EventRecord>& notes, int semitones, const PianoLanes& lanes,
                                SequencerState* state, int segment);
} // namespace ovra::ui::drumgrid
