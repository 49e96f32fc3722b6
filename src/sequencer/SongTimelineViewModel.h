#pragma once

#include "sequencer/SongStepViewModel.h"

namespace ovra
{
// The model behind the song timeline: the active song's steps as rows of blocks with
// tempo, swing, transpose and mix lanes, the selected step, and every edit the timeline
// offers as one undoable step command with a fixed undo name (SongStepViewModel).
// Message thread only.
class SongTimelineViewModel : public SongStepViewModel
{
public:
    SongTimelineViewModel() = default;

    bool appendPending = false;

    void selectStep(int stepId);

    void cycleSegment(int delta);
    void insertStep();
    void appendStep();
    void deleteSelectedStep();
    void moveSelectedStep(int targetIndex);
    void clearStepTempo();
    void clearStepTranspose();
    void shiftMix(int delta);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
};
} // namespace ovra
