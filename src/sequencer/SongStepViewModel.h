#pragma once

#include "sequencer/SongViewRules.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace ovra
{
// What the song timeline and the song tracker share: the project's songs, segments and mixes
// they read, the edit history they write to and follow, their listeners, the selected step, and
// the edits of that step both offer, each one undoable step command with a fixed undo name.
// It keeps no copy of the song: every query reads the project tree again. Message thread only.
class SongStepViewModel : public juce::ChangeListener
{
public:
    using Row = songview::StepRow;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void songChanged() = 0;
    };

    ~SongStepViewModel() override;

    SongStepViewModel(const SongStepViewModel&) = delete;
    SongStepViewModel& operator=(const SongStepViewModel&) = delete;

    SongState* songState = nullptr;
    SequencerState* sequencerState = nullptr;
    MixPool* mixPool = nullptr;
    std::function<double()> projectTempo;
    bool tempoEditable = true;
    std::function<int()> machineMode;
    int32_t selectedStepId = 0;
    // The owner's route for undo and redo (the main view's, which also tells the other editors);
    // when empty, undo and redo go to the edit history directly.
    std::function<void()> undoInterceptor;
    std::function<void()> redoInterceptor;

    // Joins the new history's change listeners and leaves the old one's.
    void setEditHistory(EditHistory* history);
    EditHistory* getEditHistory() const noexcept { return mEditHistory; }

    void addListener(Listener* listener) { mListeners.push_back(listener); }
    void removeListener(Listener* listener);

    int activeSongIndex() const;
    // The position of the selected step in the active song; -1 for none.
    virtual int selectedStepIndex() const;
    int stepCount() const;
    bool readSelectedStep(SongStep& step) const;
    int mixIdAt(int n) const { return songview::mixIdAt(mixPool, n); }
    std::vector<Row> buildRows() const;

    // Edits of the selected step; nothing happens without one.
    void setRepeat(int count);
    void setStepTempo(double bpm);
    void setStepSwing(double percent);
    void setStepTranspose(int semitones);
    // The mix at a 1-based position of the pool (clamped; 0 for none).
    void setStepMix(int position);
    void undo();
    void redo();

protected:
    SongStepViewModel() = default;

    // Writes the selected step as one undoable step; nothing without a selected step.
    void updateStep(const SongStep& step, const juce::String& undoName);
    // Inserts a step playing `segment` at `index` of the active song as one undoable step and
    // answers its id. Needs a song state and a history.
    int32_t insertStepAt(int index, int segment, const juce::String& undoName);
    // Inserts a step at `position` (0..stepCount()) as one undoable "Insert Step", playing the
    // segment that follows the one of the step before it (songview::segmentForInsert).
    int32_t insertStepFollowing(int position);
    // Deletes the step as one undoable "Delete Step". Needs a song state and a history.
    void deleteStepById(int32_t stepId);
    void notify();

    EditHistory* mEditHistory = nullptr;

private:
    std::vector<Listener*> mListeners;
};
} // namespace ovra
