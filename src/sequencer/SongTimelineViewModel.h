#pragma once

#include "sequencer/SongViewRules.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace ovra
{
class EditHistory;
class MixPool;
class SequencerState;
class SongState;

// The model behind the song timeline: the active song's steps as rows of blocks with
// tempo, swing, transpose and mix lanes, the selected step, and every edit the timeline
// offers as one undoable step command with a fixed undo name. It keeps no copy of the
// song: every query reads the project tree again. Message thread only.
class SongTimelineViewModel : public juce::ChangeListener
{
public:
    using Row = songview::StepRow;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void songChanged() = 0;
    };

    SongTimelineViewModel() = default;
    ~SongTimelineViewModel() override;

    SongTimelineViewModel(const SongTimelineViewModel&) = delete;
    SongTimelineViewModel& operator=(const SongTimelineViewModel&) = delete;

    SongState* songState = nullptr;
    SequencerState* sequencerState = nullptr;
    MixPool* mixPool = nullptr;
    std::function<double()> projectTempo;
    bool tempoEditable = true;
    std::function<int()> machineMode;
    int32_t selectedStepId = 0;
    bool appendPending = false;

    // Joins the new history's change listeners and leaves the old one's.
    void setEditHistory(EditHistory* history);
    EditHistory* getEditHistory() const noexcept { return mEditHistory; }

    void addListener(Listener* listener) { mListeners.push_back(listener); }
    void removeListener(Listener* listener);

    void selectStep(int stepId);

    int selectedStepIndex() const;
    int stepCount() const;
    bool readSelectedStep(SongStep& step) const;
    int mixIdAt(int n) const { return songview::mixIdAt(mixPool, n); }
    std::vector<Row> buildRows() const;

    void cycleSegment(int delta);
    void insertStep();
    void appendStep();
    void deleteSelectedStep();
    void moveSelectedStep(int targetIndex);
    void setRepeat(int count);
    void setStepTempo(double bpm);
    void clearStepTempo();
    void setStepSwing(double percent);
    void setStepTranspose(int semitones);
    void clearStepTranspose();
    void shiftMix(int delta);
    void undo();
    void redo();

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    int activeSong() const;
    void updateStep(const SongStep& step, const juce::String& undoName);
    void notify();

    EditHistory* mEditHistory = nullptr;
    std::vector<Listener*> mListeners;
};
} // namespace ovra
