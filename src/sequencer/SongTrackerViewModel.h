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

// The model behind the song tracker: the active song as a table of steps with six
// editable columns (segment, repeats, tempo, swing, transpose, mix) and an empty row after
// the last step, a cell cursor, an edit mode and the characters typed into the cell. Keys,
// buttons and typed numbers become the same undoable step commands the timeline uses; it
// also switches the active song. Message thread only.
class SongTrackerViewModel : public juce::ChangeListener
{
public:
    using Row = songview::StepRow;

    enum Column
    {
        segmentColumn = 0,
        repeatsColumn = 1,
        tempoColumn = 2,
        swingColumn = 3,
        transposeColumn = 4,
        mixColumn = 5,
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void songChanged() = 0;
    };

    SongTrackerViewModel() = default;
    ~SongTrackerViewModel() override;

    SongTrackerViewModel(const SongTrackerViewModel&) = delete;
    SongTrackerViewModel& operator=(const SongTrackerViewModel&) = delete;

    SongState* songState = nullptr;
    SequencerState* sequencerState = nullptr;
    MixPool* mixPool = nullptr;
    std::function<double()> projectTempo;
    bool tempoEditable = true;
    std::function<int()> machineMode;
    int32_t selectedStepId = 0;
    int32_t selectedColumn = 0;
    bool pastEnd = false;
    bool editing = false;
    bool typing = false;
    juce::String typedText;

    void setEditHistory(EditHistory* history);
    EditHistory* getEditHistory() const noexcept { return mEditHistory; }

    void addListener(Listener* listener) { mListeners.push_back(listener); }
    void removeListener(Listener* listener);

    int selectedStepIndex() const;
    int stepCount() const;
    bool readSelectedStep(SongStep& step) const;
    int mixIdAt(int n) const { return songview::mixIdAt(mixPool, n); }
    std::vector<Row> buildRows() const;
    int activeSongIndex() const;
    double effectiveSwing(const SongStep& step) const;

    void setCursor(int stepId, int column);
    void moveRowSelection(int delta);
    void moveColumnSelection(int delta);
    void beginCellEdit();
    void typeCharacter(juce::juce_wchar character);
    void backspace();
    void commitOrBeginEdit();
    void cancelEdit();
    void decrementOrLeft();
    void incrementOrRight();
    void adjustCell(int delta);

    void assignSegment(int segment);
    void insertStep();
    void deleteSelectedStep();
    void moveSelectedStep(int delta);
    void setRepeatCell(int count);
    void setTempoCell(double bpm);
    void clearStepTempo();
    void setSwingCell(double percent);
    void setMixCell(int position);
    void undo();
    void redo();

    void changeSong(int delta);
    void setActiveSong(int song);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    void updateStep(const SongStep& step, const juce::String& undoName);
    void dropTyped();
    void leaveEditMode();
    void commitText(const juce::String& text);
    void notify();

    EditHistory* mEditHistory = nullptr;
    std::vector<Listener*> mListeners;
};
} // namespace ovra
