#pragma once

#include "sequencer/SongViewSources.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <vector>

namespace ovra
{
// The LCD page of the song step editor: four rows of 20 characters and the input cursor.
struct SongEditLcd
{
    std::array<juce::String, 4> lines;
    bool cursorVisible = false;
    int32_t cursorColumn = 17;
    int32_t cursorRow = 2;
};

// The model behind the machine face's song step editor: while editing is on, the LCD shows
// the active song, one selected step with its segment, repeat count, tempo and mix
// markers, and a prompt line; the numpad types segment numbers and the programming keys
// open yes/no prompts for the repeat count, the step tempo and the step mix, or insert and
// delete a step. Every change is a song step command through the edit history. It holds no
// timer and draws nothing. Message thread only.
class SongEditViewModel : public juce::ChangeListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void songEditorChanged() = 0;
    };

    SongEditViewModel() = default;
    ~SongEditViewModel() override;

    SongEditViewModel(const SongEditViewModel&) = delete;
    SongEditViewModel& operator=(const SongEditViewModel&) = delete;

    SongState* songState = nullptr;
    SequencerState* sequencerState = nullptr;
    MixPool* mixes = nullptr;
    std::function<double()> tempoSource;
    std::function<int()> machineModeSource;
    bool tempoEditable = true;
    bool active = false;
    int32_t selectedStep = 1;
    bool repeatPromptOpen = false;
    int32_t repeatValue = 2;
    int32_t repeatMinimum = 2;
    bool tempoPromptOpen = false;
    int32_t tempoValue = 0;
    bool mixPromptOpen = false;
    int32_t mixChoice = 0;
    std::array<int32_t, 2> typedDigits{};
    int32_t typedDigitCount = 0;
    int32_t emptySegmentNotice = -1;
    bool hostTempoNotice = false;

    // Registers with (and later leaves) the history's change listeners.
    void setEditHistory(EditHistory* history);
    EditHistory* getEditHistory() const noexcept { return mEditHistory; }

    void addListener(Listener* listener) { mListeners.push_back(listener); }
    void removeListener(Listener* listener);

    void selectPrevious();
    void selectNext();
    void numberKey(int digit);
    void assignSegment(int segment);
    void confirmRepeat();
    void confirmTempo();
    void confirmMix();
    void toggleRepeatPrompt();
    void toggleTempoPrompt();
    void toggleMixPrompt();
    void insertStep();
    void deleteStep();
    SongEditLcd render() const;

    // The front panel's song-edit toggle: on resets and selects step 1; off confirms an
    // open repeat or tempo prompt first.
    void setEditing(bool on);
    // The navigation Tempo key or a screen-mode change: off, without confirming.
    void cancelEditing();

    int stepCount() const;
    bool stepHasSegment(int position) const;
    int selectedRepeatCount() const;
    double selectedStepTempo() const;
    static int mixIdAt(const MixPool* mixes, int ordinal);
    int selectedMixChoice() const;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void notify();
    void clampSelection();
    void closePrompts();
    void reset();

private:
    int activeSong() const;
    int mixCount() const;
    double projectTempo() const;
    bool machineModeOn() const;
    void clearNotices();
    // The shared start of a prompt key: an open prompt closes (false); otherwise whether the
    // selected step may open one (clearing the notices when it may).
    bool mayOpenPrompt(bool promptOpen);

    EditHistory* mEditHistory = nullptr;
    std::vector<Listener*> mListeners;
};
} // namespace ovra
