#pragma once

#include "model/EventRecord.h"

#include <juce_core/juce_core.h>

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
} // namespace ovra::ui::drumgrid
