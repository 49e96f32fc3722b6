#pragma once

#include "sequencer/SongStepViewModel.h"

namespace ovra
{
// The model behind the song tracker: the active song as a table of steps with six
// editable columns (segment, repeats, tempo, swing, transpose, mix) and an empty row after
// the last step, a cell cursor, an edit mode and the characters typed into the cell. Keys,
// buttons and typed numbers become the same undoable step commands the timeline uses
// (SongStepViewModel); it also switches the active song. Message thread only.
class SongTrackerViewModel : public SongStepViewModel
{
public:
    enum Column
    {
        segmentColumn = 0,
        repeatsColumn = 1,
        tempoColumn = 2,
        swingColumn = 3,
        transposeColumn = 4,
        mixColumn = 5,
    };

    SongTrackerViewModel() = default;

    int32_t selectedColumn = 0;
    bool pastEnd = false;
    bool editing = false;
    bool typing = false;
    juce::String typedText;

    // -1 also past the last step.
    int selectedStepIndex() const override;
    double effectiveSwing(const SongStep& step) const;

    void setCursor(int stepId, int column);
    // Puts the cursor on the row after the last step (typed text dropped, edit mode left).
    void selectAddRow();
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
    // The cells' edits of the selected step.
    void setRepeatCell(int count) { setRepeat(count); }
    void setTempoCell(double bpm) { setStepTempo(bpm); }
    void clearStepTempo();
    void setSwingCell(double percent) { setStepSwing(percent); }
    void setMixCell(int position) { setStepMix(position); }

    void changeSong(int delta);
    void setActiveSong(int song);

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

private:
    void dropTyped();
    void leaveEditMode();
    void commitText(const juce::String& text);
};
} // namespace ovra
