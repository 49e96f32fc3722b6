#pragma once

#include "sequencer/SequenceEvent.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace ovra
{
class SongState;

// The undoable edits of a song's steps: rewrite, insert, delete and move one step. Steps
// are found by stepId; each command writes the tree with no undo manager and is itself the
// undo step. A null state makes them write nothing. `song` is the song's number 0..99.

class SongUpdateStepCommand : public juce::UndoableAction
{
public:
    SongState* state = nullptr;
    int32_t song = 0;
    int32_t stepId = 0;
    SongStep oldStep;
    SongStep newStep;

    // oldStep is the step as it is now (the defaults when there is none with that id).
    static std::unique_ptr<SongUpdateStepCommand> create(SongState* state, int song, int stepId,
                                                         const SongStep& newStep);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }
};

// The creator fills the fields, drawing a fresh stepId for `step` from the song state.
class SongInsertStepCommand : public juce::UndoableAction
{
public:
    SongState* state = nullptr;
    int32_t song = 0;
    int32_t index = 0;
    SongStep step;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }
};

class SongDeleteStepCommand : public juce::UndoableAction
{
public:
    SongState* state = nullptr;
    int32_t song = 0;
    int32_t index = -1; // -1 when the step was not found
    SongStep step;

    static std::unique_ptr<SongDeleteStepCommand> create(SongState* state, int song, int stepId);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }
};

// The creator fills the fields: the step's current position and the wanted one.
class SongMoveStepCommand : public juce::UndoableAction
{
public:
    SongState* state = nullptr;
    int32_t song = 0;
    int32_t stepId = 0;
    int32_t fromIndex = -1;
    int32_t toIndex = 0;

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

private:
    void moveTo(int target);
};
} // namespace ovra
