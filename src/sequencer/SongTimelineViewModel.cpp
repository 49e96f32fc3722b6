/*
 * Turns timeline gestures into step commands and keeps the selection in line with them. The
 * selection is a step id, with 0 for none, so it stays on its step when positions shift. While
 * appendPending is set, the next segment choice or insert goes to the end of the song instead of
 * to the selected step. Inserts select the new step before they notify, so listeners see it as
 * selected.
 */
#include "sequencer/SongTimelineViewModel.h"

#include "model/EditHistory.h"
#include "model/SequencerState.h"
#include "model/SongState.h"

#include <algorithm>

namespace ovra
{
void SongTimelineViewModel::selectStep(int stepId)
{
    appendPending = false;
    selectedStepId = stepId;
    notify();
}

void SongTimelineViewModel::cycleSegment(int delta)
{
    if (delta == 0 || songState == nullptr || sequencerState == nullptr)
        return;
    const auto list = songview::nonEmptySegments(sequencerState);
    if (list.empty())
        return;
    SongStep step;
    const bool known = readSelectedStep(step) && step.segmentRef >= 0;
    // No value is passed as the current segment when there is no selected step or it has no
    // segment yet.
    const auto target = songview::cycledSegment(list, known ? std::optional<int>(step.segmentRef) : std::nullopt,
                                                delta);
    // Landing on the segment the step already plays creates no undo step.
    if (!target.has_value() || (known && step.segmentRef == *target))
        return;
    if (mEditHistory == nullptr || !sequencerState->segmentHasEvents(*target))
        return;

    if (!appendPending && selectedStepIndex() >= 0)
    {
        step.segmentRef = *target;
        updateStep(step, "Assign Segment");
        return;
    }
    // A song holds up to 99 steps: at 98 one more fits, at 99 the edit is dropped.
    if (stepCount() > 98)
        return;
    const int id = insertStepAt(stepCount(), *target, "Assign Segment");
    appendPending = false;
    selectedStepId = id;
    notify();
}

void SongTimelineViewModel::insertStep()
{
    if (mEditHistory == nullptr || songState == nullptr || stepCount() > 98)
        return;
    const int count = stepCount();
    const int selected = selectedStepIndex();
    // The new step takes the selected step's place and pushes it down: with index 2 selected, the
    // new step becomes 2 and the old one 3.
    const int position = (appendPending || selected < 0) ? count : selected;
    const int id = insertStepFollowing(position);
    appendPending = false;
    selectedStepId = id;
    notify();
}

void SongTimelineViewModel::appendStep()
{
    if (songState == nullptr || stepCount() >= 99)
        return;
    // The flag must be set before insertStep() runs, since it is what makes the position the end
    // of the song.
    appendPending = true;
    selectedStepId = 0;
    notify();
    insertStep();
}

void SongTimelineViewModel::deleteSelectedStep()
{
    SongStep step;
    if (mEditHistory == nullptr || songState == nullptr || !readSelectedStep(step))
        return;
    deleteStepById(step.stepId);
    selectedStepId = 0;
    notify();
}

void SongTimelineViewModel::moveSelectedStep(int targetIndex)
{
    SongStep step;
    if (mEditHistory == nullptr || songState == nullptr || !readSelectedStep(step))
        return;
    const int current = selectedStepIndex();
    if (targetIndex == current)
        return;
    songview::performStepMove(*mEditHistory, songState, activeSongIndex(), step.stepId, current,
                              targetIndex < 0 ? 0 : std::min(targetIndex, stepCount() - 1));
    notify();
}

void SongTimelineViewModel::clearStepTempo()
{
    SongStep step;
    // Without an override there is nothing to clear, so no empty undo step is made.
    if (!tempoEditable || !readSelectedStep(step) || !step.bpmOverride.has_value())
        return;
    step.bpmOverride.reset();
    updateStep(step, "Clear Step Tempo");
}

void SongTimelineViewModel::clearStepTranspose()
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    step.transposeOverride.reset();
    updateStep(step, "Clear Step Transpose");
}

void SongTimelineViewModel::shiftMix(int delta)
{
    SongStep step;
    // setStepMix() clamps the sum. Position 0 means no mix, so going down from 1 clears it.
    if (readSelectedStep(step))
        setStepMix(songview::mixPosition(mixPool, step) + delta);
}

void SongTimelineViewModel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mEditHistory == nullptr || source != mEditHistory)
        return;
    // An undo or redo may have removed the selected step, and its id must not linger as the
    // selection.
    if (selectedStepId != 0 && selectedStepIndex() == -1)
        selectedStepId = 0;
    notify();
}
} // namespace ovra
