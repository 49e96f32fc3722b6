#pragma once

#include "model/StepRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace ovra
{
// The accessor of one song and its steps, in playing order. Obtained from
// SongState::song, which owns it. Building one gives the song a `steps` child when it
// has none.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class SongSteps
{
public:
    explicit SongSteps(juce::ValueTree song);

    int getNumSteps() const { return mSteps.getNumChildren(); }

    // The record at that position; the defaults out of range.
    StepRecord stepAt(int position) const;

    // The position of the first step with that id; -1 when none has it.
    int indexOfStep(int stepId) const;

    std::optional<StepRecord> findStep(int stepId) const;

    // Rewrites the first step with that id from the record, keeping the id.
    bool updateStep(int stepId, StepRecord record);

    bool removeStep(int stepId);

    // Inserts a new step at the position limited to 0..getNumSteps().
    void insertStep(int position, const StepRecord& record);

    static StepRecord readStep(const juce::ValueTree& step);
    static void writeStep(juce::ValueTree& step, const StepRecord& record);

    const juce::ValueTree& getSongTree() const noexcept { return mSong; }
    const juce::ValueTree& getStepsTree() const noexcept { return mSteps; }

private:
    juce::ValueTree mSong;
    juce::ValueTree mSteps;
};
} // namespace ovra
