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

// What a finished drag on the grid writes as its one undo step. Built from the notes as
// they were at the press and as the drag left them; nothing here sees a window.
struct GestureStep
{
    std::unique_ptr<SequenceEditCommand> command; // null: the gesture changed nothing
    juce::String name;                            // the undo name
    bool announce = false;                        // the view shows the name when it commits
};

// The undo name of a piano-roll drag that changed both the time and the pitch of a note.
inline constexpr const char* moveNoteName = "Move Note";

// A command as a step, named for its type unless a name is given.
GestureStep commandStep(std::unique_ptr<SequenceEditCommand> command, bool announce, juce::String name = {});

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
GestureStep noteDragStep(NoteDrag drag, bool pianoRoll, const EventRecord& was, const EventRecord& now,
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
GestureStep groupDragStep(GroupDrag drag, const std::vector<EventRecord>& atPress,
                          const std::function<std::optional<EventRecord>(int eventId)>& now, SequencerState* state,
                          int segment);

// The edits of notes by a click or a key, as steps: the view picks the notes, these decide what
// changes and build the command that commits it (null: nothing changes).
// A click that adds a note (not announced).
GestureStep addNoteStep(const EventRecord& note, SequencerState* state, int segment);
// Delete of one note (not announced), of the selected notes (announced).
GestureStep deleteNoteStep(const EventRecord& note, SequencerState* state, int segment);
GestureStep deleteNotesStep(const std::vector<EventRecord>& notes, SequencerState* state, int segment);
// Clear of a pad row's notes (announced).
GestureStep clearPadRowStep(const std::vector<EventRecord>& notes, SequencerState* state, int segment);
// A nudge of one note by deltaTicks, held inside a segment of length ticks (announced).
GestureStep nudgeNoteStep(const EventRecord& note, int deltaTicks, int64_t length, SequencerState* state, int segment);
// A nudge of several notes together, the shift limited so that none leaves the segment (announced).
GestureStep nudgeNotesStep(const std::vector<EventRecord>& notes, int deltaTicks, int64_t length,
                           SequencerState* state, int segment);
// One note up (semitones > 0) or down the piano roll's lanes: none at the last lane or onto one
// the pad may not play (announced).
GestureStep shiftNotePitchStep(const EventRecord& note, int semitones, const PianoLanes& lanes, SequencerState* state,
                               int segment);
// Several notes shifted together: none when any would leave the lanes or land on one the pad
// may not play (announced).
GestureStep shiftNotesPitchStep(const std::vector<EventRecord>& notes, int semitones, const PianoLanes& lanes,
                                SequencerState* state, int segment);
} // namespace ovra::ui::drumgrid
