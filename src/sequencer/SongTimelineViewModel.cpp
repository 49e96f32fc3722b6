#include "sequencer/SongTimelineViewModel.h"

#include "model/EditHistory.h"
#include "model/SequencerState.h"
#include "model/SongState.h"
#include "sequencer/SongStepCommands.h"

#include <algorithm>

namespace ovra
{
SongTimelineViewModel::~SongTimelineViewModel()
{
    setEditHistory(nullptr);
}

void SongTimelineViewModel::setEditHistory(EditHistory* history)
{
    songview::followEditHistory(mEditHistory, history, *this);
}

void SongTimelineViewModel::removeListener(Listener* listener)
{
    songview::removeListenerFrom(mListeners, listener);
}

void SongTimelineViewModel::notify()
{
    songview::notifyListeners(mListeners, &Listener::songChanged);
}

int SongTimelineViewModel::activeSong() const
{
    return songview::activeSongOf(songState);
}

void SongTimelineViewModel::selectStep(int stepId)
{
    appendPending = false;
    selectedStepId = stepId;
    notify();
}

int SongTimelineViewModel::selectedStepIndex() const
{
    return songview::stepIndexOf(songState, activeSong(), selectedStepId);
}

int SongTimelineViewModel::stepCount() const
{
    return songview::stepCountOf(songState, activeSong());
}

bool SongTimelineViewModel::readSelectedStep(SongStep& step) const
{
    return songview::readStepAt(songState, activeSong(), selectedStepIndex(), step);
}

std::vector<SongTimelineViewModel::Row> SongTimelineViewModel::buildRows() const
{
    return songview::buildRows(songState, activeSong(), sequencerState, mixPool, songview::tempoOf(projectTempo));
}

void SongTimelineViewModel::updateStep(const SongStep& step, const juce::String& undoName)
{
    if (mEditHistory == nullptr || songState == nullptr || selectedStepIndex() < 0)
        return;
    mEditHistory->perform(SongUpdateStepCommand::create(songState, activeSong(), step.stepId, step).release(), -1,
                          undoName);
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
    const auto target = songview::cycledSegment(list, known ? std::optional<int>(step.segmentRef) : std::nullopt,
                                                delta);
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
    if (stepCount() > 98)
        return;
    auto insert = std::make_unique<SongInsertStepCommand>();
    insert->state = songState;
    insert->song = activeSong();
    insert->index = stepCount();
    insert->step.segmentRef = *target;
    insert->step.stepId = songState->takeNextStepId();
    const int id = insert->step.stepId;
    mEditHistory->perform(insert.release(), -1, "Assign Segment");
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
    const int position = (appendPending || selected < 0) ? count : selected;
    const int previous =
        (position >= 1 && position <= count) ? songState->song(activeSong()).stepAt(position - 1).segmentRef : -1;

    auto insert = std::make_unique<SongInsertStepCommand>();
    insert->state = songState;
    insert->song = activeSong();
    insert->index = position;
    insert->step.segmentRef = songview::segmentForInsert(songview::nonEmptySegments(sequencerState), previous);
    insert->step.stepId = songState->takeNextStepId();
    const int id = insert->step.stepId;
    mEditHistory->perform(insert.release(), -1, "Insert Step");
    appendPending = false;
    selectedStepId = id;
    notify();
}

void SongTimelineViewModel::appendStep()
{
    if (songState == nullptr || stepCount() >= 99)
        return;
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
    mEditHistory->perform(SongDeleteStepCommand::create(songState, activeSong(), step.stepId).release(), -1,
                          "Delete Step");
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
    songview::performStepMove(*mEditHistory, songState, activeSong(), step.stepId, current,
                              targetIndex < 0 ? 0 : std::min(targetIndex, stepCount() - 1));
    notify();
}

void SongTimelineViewModel::setRepeat(int count)
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    step.repeatCount = songview::clampedRepeatCount(count);
    updateStep(step, "Set Repeat");
}

void SongTimelineViewModel::setStepTempo(double bpm)
{
    SongStep step;
    if (!tempoEditable || !readSelectedStep(step))
        return;
    songview::applyStepTempo(step, bpm, songview::machineModeOn(machineMode), songview::tempoOf(projectTempo));
    updateStep(step, "Set Step Tempo");
}

void SongTimelineViewModel::clearStepTempo()
{
    SongStep step;
    if (!tempoEditable || !readSelectedStep(step) || !step.bpmOverride.has_value())
        return;
    step.bpmOverride.reset();
    updateStep(step, "Clear Step Tempo");
}

void SongTimelineViewModel::setStepSwing(double percent)
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    songview::applyStepSwing(step, percent, songview::machineModeOn(machineMode));
    updateStep(step, "Set Step Swing");
}

void SongTimelineViewModel::setStepTranspose(int semitones)
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    step.transposeOverride = std::clamp(semitones, -24, 24);
    updateStep(step, "Set Step Transpose");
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
    if (!readSelectedStep(step))
        return;
    const int count = songview::mixCount(mixPool);
    const int position = std::clamp(songview::mixPosition(mixPool, step) + delta, 0, count);
    if (position > 0 && mixIdAt(position - 1) > 0)
        step.mixRef = mixIdAt(position - 1);
    else
        step.mixRef.reset();
    updateStep(step, "Set Step Mix");
}

void SongTimelineViewModel::undo()
{
    if (mEditHistory != nullptr)
        mEditHistory->undo();
}

void SongTimelineViewModel::redo()
{
    if (mEditHistory != nullptr)
        mEditHistory->redo();
}

void SongTimelineViewModel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (mEditHistory == nullptr || source != mEditHistory)
        return;
    if (selectedStepId != 0 && selectedStepIndex() == -1)
        selectedStepId = 0;
    notify();
}
} // namespace ovra
