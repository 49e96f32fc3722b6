/*
 * Applies and reverses single-step edits directly on a song's tree. create() captures the prior
 * state before anything is written, so it has to run before perform(). Insert and delete mirror
 * each other: both put back the same SongStep with the same id at a clamped index, so commands
 * that refer to that id still find it after an undo or redo.
 */
#include "sequencer/SongStepCommands.h"

#include "model/SongState.h"
#include "model/SongSteps.h"

#include <algorithm>

namespace ovra
{
std::unique_ptr<SongUpdateStepCommand> SongUpdateStepCommand::create(SongState* state, int song, int stepId,
                                                                     const SongStep& newStep)
{
    auto command = std::make_unique<SongUpdateStepCommand>();
    command->state = state;
    command->song = song;
    command->stepId = stepId;
    command->newStep = newStep;
    // This snapshot is what undo() writes back, so a command built after the change would restore
    // the new values.
    if (state != nullptr)
        command->oldStep = state->song(song).findStep(stepId).value_or(SongStep{});
    return command;
}

bool SongUpdateStepCommand::perform()
{
    if (state != nullptr)
        state->song(song).updateStep(stepId, newStep);
    return true;
}

bool SongUpdateStepCommand::undo()
{
    if (state != nullptr)
        state->song(song).updateStep(stepId, oldStep);
    return true;
}

bool SongInsertStepCommand::perform()
{
    if (state == nullptr)
        return false;
    auto& steps = state->song(song);
    // A stale index is pulled into range: index 7 in a song of 3 steps becomes 3, which appends.
    steps.insertStep(std::clamp(index, 0, steps.getNumSteps()), step);
    return true;
}

bool SongInsertStepCommand::undo()
{
    if (state == nullptr)
        return false;
    // Removal goes by id, so it finds the inserted step whatever its position is by now.
    state->song(song).removeStep(step.stepId);
    return true;
}

std::unique_ptr<SongDeleteStepCommand> SongDeleteStepCommand::create(SongState* state, int song, int stepId)
{
    auto command = std::make_unique<SongDeleteStepCommand>();
    command->state = state;
    command->song = song;
    if (state != nullptr)
    {
        auto& steps = state->song(song);
        command->index = steps.indexOfStep(stepId);
        if (command->index >= 0)
            command->step = steps.stepAt(command->index);
    }
    return command;
}

bool SongDeleteStepCommand::perform()
{
    if (state == nullptr)
        return false;
    state->song(song).removeStep(step.stepId);
    return true;
}

bool SongDeleteStepCommand::undo()
{
    // An index of -1 means no step was captured, so there is nothing to put back.
    if (state == nullptr || index < 0)
        return false;
    auto& steps = state->song(song);
    steps.insertStep(std::clamp(index, 0, steps.getNumSteps()), step);
    return true;
}

void SongMoveStepCommand::moveTo(int target)
{
    auto& steps = state->song(song);
    const int current = steps.indexOfStep(stepId);
    if (current < 0)
        return;
    // The step is itself one of the children, so the last valid place is the count minus one: with
    // 4 steps, target 9 becomes 3.
    const int destination = std::clamp(target, 0, steps.getNumSteps() - 1);
    if (destination != current)
    {
        // A ValueTree is a handle to shared data, so moving the child through this local copy
        // changes the tree it refers to.
        juce::ValueTree tree = steps.getStepsTree();
        tree.moveChild(current, destination, nullptr);
    }
}

bool SongMoveStepCommand::perform()
{
    if (state == nullptr)
        return false;
    moveTo(toIndex);
    return true;
}

bool SongMoveStepCommand::undo()
{
    if (state == nullptr || fromIndex < 0)
        return false;
    moveTo(fromIndex);
    return true;
}
} // namespace ovra
