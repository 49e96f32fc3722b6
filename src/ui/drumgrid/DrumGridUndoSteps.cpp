/*
 * Turns before and after records of notes into undo steps, each holding one unexecuted command.
 * The builders first decide whether anything changes and return a default step with a null command
 * if not, so callers must test the command before using it. Edits of one note fill the command's
 * single before and after records, while group edits fill paired lists. All of them end in
 * commandStep, which sets the name and the announce flag.
 */
#include "ui/drumgrid/DrumGridUndoSteps.h"

#include "sequencer/EventDragRules.h"
#include "sequencer/SequenceEditCommand.h"
#include "ui/drumgrid/DrumGridGestureModel.h"

#include <algorithm>

#include <cmath>
#include <utility>

namespace ovra::ui::drumgrid
{
namespace
{
using Command = SequenceEditCommand;

UndoStep single(int type, const EventRecord& was, const EventRecord& now, SequencerState* state, int segment,
                   bool announce, juce::String name = {})
{
    return commandStep(singleNoteCommand(type, state, segment, was, now), announce, std::move(name));
}

// The commands that list the notes they take away (clears, erases, deletes of a selection).
UndoStep listStep(int type, const std::vector<EventRecord>& notes, SequencerState* state, int segment)
{
    auto command = std::make_unique<Command>();
    command->type = type;
    command->state = state;
    command->segment = segment;
    // The notes to remove travel in afterEvents, and no before list is set, unlike the paired
    // lists of notesStep.
    command->afterEvents = notes;
    return commandStep(std::move(command), true);
}

UndoStep notesStep(int type, std::vector<EventRecord> before, std::vector<EventRecord> after,
                      SequencerState* state, int segment)
{
    return commandStep(Command::createTyped(type, state, segment, std::move(before), std::move(after)), true);
}
} // namespace

UndoStep commandStep(std::unique_ptr<SequenceEditCommand> command, bool announce, juce::String name)
{
    UndoStep step;
    // The default name is read from the command's type, so this must come before the command is
    // moved into the step.
    step.name = name.isNotEmpty() ? std::move(name) : Command::nameForType(command->type);
    step.command = std::move(command);
    step.announce = announce;
    return step;
}

std::unique_ptr<SequenceEditCommand> singleNoteCommand(int type, SequencerState* state, int segment,
                                                       const EventRecord& before, const EventRecord& after)
{
    auto command = std::make_unique<Command>();
    command->type = type;
    command->state = state;
    command->segment = segment;
    command->beforeEvent = before;
    command->afterEvent = after;
    return command;
}

bool velocitiesDiffer(float a, float b) noexcept
{
    // Absorbs float rounding: 0.5 and 0.5005 count as equal, 0.5 and 0.51 do not.
    return std::abs(a - b) > 0.001f;
}

UndoStep noteDragStep(NoteDrag drag, bool pianoRoll, const EventRecord& was, const EventRecord& now,
                         SequencerState* state, int segment)
{
    switch (drag)
    {
        case NoteDrag::move:
            // Pitch is tested before time, since a piano-roll drag can change both. Tick 96 to 120
            // with offset 0 to 2 gives one setPitch step named by moveNoteName; with the tick
            // unchanged the empty name falls back to the type's own. Outside the piano roll only
            // the tick counts.
            if (pianoRoll && now.pitchOffset != was.pitchOffset)
                return single(Command::setPitch, was, now, state, segment, true,
                              now.tick != was.tick ? juce::String(moveNoteName) : juce::String());
            if (now.tick != was.tick)
                return single(Command::moveHit, was, now, state, segment, false);
            break;
        case NoteDrag::velocity:
            if (velocitiesDiffer(now.velocity, was.velocity))
                return single(Command::setVelocity, was, now, state, segment, false);
            break;
        case NoteDrag::gateLength:
            if (now.gateLength != was.gateLength)
                return single(Command::setGateLength, was, now, state, segment, true);
            break;
        case NoteDrag::trimStart:
            if (now.tick != was.tick || now.gateLength != was.gateLength || now.startOverride != was.startOverride)
                return single(Command::trimEventStart, was, now, state, segment, true);
            break;
    }
    return {};
}

UndoStep groupDragStep(GroupDrag drag, const std::vector<EventRecord>& atPress,
                          const std::function<std::optional<EventRecord>(int eventId)>& now, SequencerState* state,
                          int segment)
{
    std::vector<EventRecord> before;
    std::vector<EventRecord> after;
    // Both lists grow together, so the same index means the same note in each. A move takes every
    // note still present without comparing it.
    for (const auto& event : atPress)
        if (const auto current = now(event.eventId);
            current && (drag == GroupDrag::move || velocitiesDiffer(current->velocity, event.velocity)))
        {
            before.push_back(event);
            after.push_back(*current);
        }
    if (before.empty())
        return {};
    const int type = drag == GroupDrag::move ? Command::moveHit : Command::setVelocities;
    return commandStep(Command::createTyped(type, state, segment, std::move(before), std::move(after)), true);
}

UndoStep addNoteStep(const EventRecord& note, SequencerState* state, int segment)
{
    return single(Command::addHit, {}, note, state, segment, false);
}

UndoStep deleteNoteStep(const EventRecord& note, SequencerState* state, int segment)
{
    return single(Command::deleteHit, note, {}, state, segment, false);
}

UndoStep deleteNotesStep(const std::vector<EventRecord>& notes, SequencerState* state, int segment)
{
    return notes.empty() ? UndoStep{} : listStep(Command::deleteNotes, notes, state, segment);
}

UndoStep clearPadRowStep(const std::vector<EventRecord>& notes, SequencerState* state, int segment)
{
    return notes.empty() ? UndoStep{} : listStep(Command::clearPadRow, notes, state, segment);
}

UndoStep nudgeNoteStep(const EventRecord& note, int deltaTicks, int64_t length, SequencerState* state, int segment)
{
    // Widened to 64 bits so the sum cannot overflow. With length 960, tick 950 nudged by 24 stops
    // at 959. Lengths below 2 leave only tick 0, and skipping the clamp there avoids an upper
    // bound below the lower one.
    const int64_t tick = length < 2 ? 0 : std::clamp<int64_t>(static_cast<int64_t>(note.tick) + deltaTicks, 0, length - 1);
    if (tick == note.tick)
        return {};
    auto after = note;
    after.tick = static_cast<int>(tick);
    return single(Command::nudgeHit, note, after, state, segment, true);
}

UndoStep nudgeNotesStep(const std::vector<EventRecord>& notes, int deltaTicks, int64_t length,
                           SequencerState* state, int segment)
{
    if (notes.empty())
        return {};
    // One shift for all notes keeps their spacing: limited to -10, notes at 10 and 50 go to 0 and
    // 40, where clamping each alone at -24 would give 0 and 26.
    const int64_t delta = clampShiftToSegment(deltaTicks, notes, length);
    if (delta == 0)
        return {};
    auto after = notes;
    for (auto& event : after)
        event.tick = static_cast<int>(event.tick + delta);
    return notesStep(Command::nudgeHit, notes, std::move(after), state, segment);
}

UndoStep shiftNotePitchStep(const EventRecord& note, int semitones, const PianoLanes& lanes, SequencerState* state,
                               int segment)
{
    const int c = lanes.laneOf(note);
    // Lane numbers fall as pitch rises, hence the subtraction: lane 20 up 2 is lane 18. The edge
    // shortens a shift, so lane 1 up 12 lands on 0, but a lane that clampToPlayable would alter is
    // refused.
    const int d = std::clamp(c - semitones, 0, laneCount - 1);
    if (d == c || lanes.clampToPlayable(d, c) != d)
        return {};
    auto after = note;
    after.pitchOffset = pitchOffsetForLane(d, lanes.basePitchOf(note));
    return single(Command::setPitch, note, after, state, segment, true);
}

UndoStep shiftNotesPitchStep(const std::vector<EventRecord>& notes, int semitones, const PianoLanes& lanes,
                                SequencerState* state, int segment)
{
    if (notes.empty())
        return {};
    auto after = notes;
    for (auto& event : after)
    {
        const int c = lanes.laneOf(event);
        // Not clamped, unlike the single note: lane 1 up 12 gives -11 and cancels the whole shift,
        // which keeps the intervals between notes. Notes already changed sit in the local copy, so
        // leaving early loses nothing.
        const int d = c - semitones;
        if (d < 0 || d >= laneCount || lanes.clampToPlayable(d, c) != d)
            return {};
        event.pitchOffset = pitchOffsetForLane(d, lanes.basePitchOf(event));
    }
    return notesStep(Command::setPitch, notes, std::move(after), state, segment);
}
} // namespace ovra::ui::drumgrid
