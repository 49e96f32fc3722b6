#pragma once

#include "dsp/TimeStretchEngine.h"
#include "ui/waveform/WaveformSampleReplacement.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ovra
{
class IEditorPlayback;
class IPadManager;
struct PadSampleServices;
} // namespace ovra

namespace ovra::ui::waveform
{
struct ShownSound;
class WaveformEditModel;

// The waveform editor's edits of the selected pad's sound, with the tests of when each can be
// done: copy, cut and delete of the play range, paste at the cursor or over the play range, trim
// to the play range and trim silence (each one step the editor records under its undo name), and
// the one-click actions that make a derived sample (Normalize, Reverse, Time Stretch, the SP input
// gain). Made for one use over the pads, the sound the editor shows and a small record of hooks
// it reports through; no window. Message thread.
class WaveformSampleEdits
{
public:
    // What the edits reach; each may be absent (an edit that needs one then does nothing): what a
    // new sound is stored and written through, the pad edits that make derived samples, and the
    // playback whose voice an edit cuts.
    struct Services
    {
        WaveformSampleReplacement::Services sounds;
        PadSampleServices* sampleServices = nullptr;
        IEditorPlayback* playback = nullptr;
    };

    // What the editor shows, as it goes on showing it: the pad (-1: none), its sound, and the
    // cursor and selection state.
    struct Shown
    {
        const int& pad;
        const ShownSound& sound;
        const WaveformEditModel& edit;
    };

    // What the edits report (each may stay empty).
    struct Hooks
    {
        std::function<void(const juce::String&)> status;
        std::function<void(int64_t position)> placeCursor;
        // A canvas gesture is under way: no sound is replaced.
        std::function<bool()> busy;
        // A step, done already, that kept part of the selected pad's sound: the editor records it
        // under the undo name and shows the pad again.
        std::function<void(std::unique_ptr<juce::UndoableAction>, const juce::String& undoName)> cropped;
        // A step, done already, that gave `pad` a new sound: the editor records it for that pad and
        // shows it; keepView: the shown pad's sound was replaced, the part in view stays.
        std::function<void(int pad, std::unique_ptr<juce::UndoableAction>, const juce::String& undoName,
                           bool keepView)>
            pasted;
    };

    WaveformSampleEdits(Services services, Shown shown, Hooks hooks = {});
    ~WaveformSampleEdits();

    // The pad selected in the pad manager (-1: none or no manager).
    static int selectedPadOf(const IPadManager* padManager);

    // When the edits can be done: a sound of the selected pad outside a multi-mode bank
    // (canEditSample), the shown pad selected (canEditSelectedPad), part of the sound as the play
    // range, a clip to paste where the selection or the cursor is.
    bool canEditSample() const;
    bool canEditSelectedPad() const;
    bool hasPlayRangeSelection() const;
    bool canCutOrCopy() const;
    bool canPaste() const;
    // Whether the pad's play range is its whole sound as far as it may play.
    bool isWholeSample(int pad) const;
    // The selected part of the sound (false: none).
    bool playRangeSelection(int64_t& start, int64_t& end) const;
    // The selected pad's cached sound when it is the one shown.
    bool currentPadBuffer(int& pad, const juce::AudioBuffer<float>*& buffer) const;
    // The frames the selected pad may play (0: no limit).
    int64_t playLimit() const;

    void copySelection();
    // Cut (toClipboard) or delete the play range.
    void removeSelection(bool toClipboard);
    void pasteAtCursor();
    void trimToPlayRange();
    void trimSilence();
    // Keeps frames [start, end) of the pad's sound `source`.
    void cropToSelection(int pad, const juce::AudioBuffer<float>& source, int64_t start, int64_t end,
                         const juce::String& undoName);
    // Gives the pad the audio as a new sound (see WaveformSampleReplacement::paste); false when
    // nothing was done.
    bool pasteAsNewSample(int pad, juce::AudioBuffer<float>&& buffer, const juce::String& undoName,
                          int64_t selectionStart, int64_t selectionEnd, double rate);

    // The one-click actions on the shown pad, its playing voice cut first. normalize: false when
    // it could not start.
    bool normalize();
    void reverse();
    void timestretch(TimeStretchEngine::Options options);
    void setInputGain(int gainDb);
    // A controller's input gain that rested, for the pad and the sound it was turned for (none
    // when the pad has another sound now, or already that gain).
    void applyRestedInputGain(int pad, const juce::String& sampleId, int gainDb);

private:
    // The play range's frames copied out of the selected pad's sound, with where they lie in it.
    struct PlayRangeCopy
    {
        juce::AudioBuffer<float> audio;
        double rate = 0.0;
        int64_t start = 0;
        int64_t end = 0;
        int pad = -1;
        const juce::AudioBuffer<float>* source = nullptr;
    };
    // None without a play range or a sound (and a status line when its rate is unknown).
    std::optional<PlayRangeCopy> copyPlayRange();
    WaveformSampleReplacement replacement() const;
    int selectedPad() const { return selectedPadOf(mServices.sounds.padManager); }
    bool selectedBankInMultiMode() const;
    int64_t positionOf(double fraction) const;
    void cutVoice(int pad) const;
    void status(const juce::String& text) const;

    Services mServices;
    Shown mShown;
    Hooks mHooks;
};
} // namespace ovra::ui::waveform
