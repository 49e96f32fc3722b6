/*
 * Turns the notes before and after a drag into the one edit command that undo will hold, paired
 * with its name and whether to announce it. Single-note drags pass through singleNoteCommand and
 * commandStep; group drags first gather matching before and after lists. Nothing here executes or
 * commits a command: the caller receives it in a GestureStep, where a null command means there is
 * nothing to commit.
 */
#include "ui/drumgrid/DrumGridGestureSteps.h"

#include "sequencer/SequenceEditCommand.h"

#include <cmath>
#include <utility>

namespace ovra::ui::drumgrid
{
namespace
{
using Command = SequenceEditCommand;

GestureStep single(int type, const EventRecord& was, const EventRecord& now, SequencerState* state, int segment,
                   bool announce, juce::String name = {})
{
    return commandStep(singleNoteCommand(type, state, segment, was, now), announce, std::move(name));
}
} // namespace

GestureStep commandStep(std::unique_ptr<SequenceEditCommand> command, bool announce, juce::String name)
{
    GestureStep step;
    // Without a given name this reads command->type, so it must come before command is moved into
    // the step, and command must not be null.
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
    // 0.500 and 0.5005 count as equal, 0.500 and 0.502 as different, so rounding alone makes no
    // undo step.
    return std::abs(a - b) > 0.001f;
}

GestureStep noteDragStep(NoteDrag drag, bool pianoRoll, const EventRecord& was, const EventRecord& now,
                         SequencerState* state, int segment)
{
    switch (drag)
    {
        case NoteDrag::move:
            // Pitch is tested before time because a drag may change both and gives only one step.
            // The command holds both whole records, so the new tick travels with a setPitch too.
            // An empty name falls back to the type's name.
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

GestureStep groupDragStep(GroupDrag drag, const std::vector<EventRecord>& atPress,
                          const std::function<std::optional<EventRecord>(int eventId)>& now, SequencerState* state,
                          int segment)
{
    std::vector<EventRecord> before;
    std::vector<EventRecord> after;
    // Both lists grow together, so before[i] and after[i] are the same note. A move takes in each
    // note still found, without comparing positions.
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
} // namespace ovra::ui::drumgrid
