/*
 * Resolves the selected step and turns edits of it into commands on the edit history. A setter
 * reads the selected step into a local copy, changes one field and passes the copy to
 * updateStep(), which performs the command and notifies the listeners. The insert and delete
 * helpers neither notify nor touch the selection: their callers first set the new selection and
 * then call notify().
 */
#include "sequencer/SongStepViewModel.h"

#include "model/EditHistory.h"
#include "model/SongState.h"
#include "sequencer/SongStepCommands.h"

#include <algorithm>
#include <memory>

namespace ovra
{
SongStepViewModel::~SongStepViewModel()
{
    // Passing null leaves the history's listener list, which would otherwise keep a pointer to a
    // destroyed object.
    setEditHistory(nullptr);
}

void SongStepViewModel::setEditHistory(EditHistory* history)
{
    songview::followEditHistory(mEditHistory, history, *this);
}

void SongStepViewModel::removeListener(Listener* listener)
{
    songview::removeListenerFrom(mListeners, listener);
}

void SongStepViewModel::notify()
{
    songview::notifyListeners(mListeners, &Listener::songChanged);
}

int SongStepViewModel::activeSongIndex() const
{
    return songview::activeSongOf(songState);
}

// This is virtual, so a subclass that answers -1 makes updateStep() write nothing, even while an
// id is still stored.
int SongStepViewModel::selectedStepIndex() const
{
    return songview::stepIndexOf(songState, activeSongIndex(), selectedStepId);
}

int SongStepViewModel::stepCount() const
{
    return songview::stepCountOf(songState, activeSongIndex());
}

bool SongStepViewModel::readSelectedStep(SongStep& step) const
{
    return songview::readStepAt(songState, activeSongIndex(), selectedStepIndex(), step);
}

std::vector<SongStepViewModel::Row> SongStepViewModel::buildRows() const
{
    return songview::buildRows(songState, activeSongIndex(), sequencerState, mixPool,
                               songview::tempoOf(projectTempo));
}

void SongStepViewModel::updateStep(const SongStep& step, const juce::String& undoName)
{
    if (mEditHistory == nullptr || songState == nullptr || selectedStepIndex() < 0)
        return;
    // release() gives up ownership of the command to the history, which keeps it for undo and
    // redo.
    mEditHistory->perform(
        SongUpdateStepCommand::create(songState, activeSongIndex(), step.stepId, step).release(), -1,
        undoName);
    notify();
}

int32_t SongStepViewModel::insertStepAt(int index, int segment, const juce::String& undoName)
{
    auto insert = std::make_unique<SongInsertStepCommand>();
    insert->state = songState;
    insert->song = activeSongIndex();
    insert->index = index;
    insert->step.segmentRef = segment;
    insert->step.stepId = songState->takeNextStepId();
    // The id is copied out first because the command belongs to the history once it is released
    // and must not be read through this pointer again.
    const int32_t id = insert->step.stepId;
    mEditHistory->perform(insert.release(), -1, undoName);
    return id;
}

int32_t SongStepViewModel::insertStepFollowing(int position)
{
    // Position 3 looks at the step at index 2. At position 0 there is no step before it, so -1 is
    // passed as the previous segment.
    const int previous = (position >= 1 && position <= stepCount())
                             ? songState->song(activeSongIndex()).stepAt(position - 1).segmentRef
                             : -1;
    return insertStepAt(position, songview::segmentForInsert(songview::nonEmptySegments(sequencerState), previous),
                        "Insert Step");
}

void SongStepViewModel::deleteStepById(int32_t stepId)
{
    mEditHistory->perform(SongDeleteStepCommand::create(songState, activeSongIndex(), stepId).release(), -1,
                          "Delete Step");
}

void SongStepViewModel::setRepeat(int count)
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    step.repeatCount = songview::clampedRepeatCount(count);
    updateStep(step, "Set Repeat");
}

void SongStepViewModel::setStepTempo(double bpm)
{
    SongStep step;
    if (!tempoEditable || !readSelectedStep(step))
        return;
    songview::applyStepTempo(step, bpm, songview::machineModeOn(machineMode),
                             songview::tempoOf(projectTempo));
    updateStep(step, "Set Step Tempo");
}

void SongStepViewModel::setStepSwing(double percent)
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    songview::applyStepSwing(step, percent, songview::machineModeOn(machineMode));
    updateStep(step, "Set Step Swing");
}

void SongStepViewModel::setStepTranspose(int semitones)
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    // The range is two octaves either way: 30 semitones is stored as 24.
    step.transposeOverride = std::clamp(semitones, -24, 24);
    updateStep(step, "Set Step Transpose");
}

void SongStepViewModel::setStepMix(int position)
{
    SongStep step;
    if (!readSelectedStep(step))
        return;
    // Positions count from 1 while mixIdAt() counts from 0. With 3 mixes, position 5 becomes 3 and
    // reads mixIdAt(2). Position 0, or an id that is not positive, clears the reference.
    const int p = std::clamp(position, 0, songview::mixCount(mixPool));
    if (p > 0 && mixIdAt(p - 1) > 0)
        step.mixRef = mixIdAt(p - 1);
    else
        step.mixRef.reset();
    updateStep(step, "Set Step Mix");
}

void SongStepViewModel::undo()
{
    // An interceptor replaces the direct call to the history. It has to perform the undo itself,
    // or nothing is undone.
    if (undoInterceptor)
        undoInterceptor();
    else if (mEditHistory != nullptr)
        mEditHistory->undo();
}

void SongStepViewModel::redo()
{
    if (redoInterceptor)
        redoInterceptor();
    else if (mEditHistory != nullptr)
        mEditHistory->redo();
}
} // namespace ovra
