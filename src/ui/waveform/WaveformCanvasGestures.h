#pragma once

#include "ui/waveform/PlayRangeMath.h"
#include "ui/waveform/WaveformEditModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>

namespace ovra
{
class IPadManager;
class PadParameters;
struct PadPointTarget;
} // namespace ovra

namespace ovra::ui
{
struct ShownSound;
class WaveformToolModes;

// What the waveform editor's canvas gestures do to the pad: a press, drag and release that
// selects the play range, places the loop point or drags a chop; a secondary press that draws a
// new chop; a click on the loop handle that clears the loop. The edit model holds each gesture's
// state and says what it writes and under which undo name; this writes it to the pad's
// parameters live, takes it back when the gesture is cancelled or abandoned, commits each
// finished gesture as one step and tells the editor what to show again. Message thread.
class WaveformCanvasGestures
{
public:
    // What the editor shows again after a gesture's step (in this order).
    enum Show : unsigned
    {
        loopMarker = 1u << 0,
        playRange = 1u << 1,
        regions = 1u << 2,
        chopName = 1u << 3,
        canvas = 1u << 4,
        editor = 1u << 5,
    };

    struct Services
    {
        std::function<IPadManager*()> pads;
        // The pad selected now; whether a confirmation takes the canvas's presses.
        std::function<int()> selectedPad;
        std::function<bool()> confirmationOpen;
        std::function<bool()> selectedBankInMultiMode;
        // The sample under a canvas x, and what the edit model sees of the canvas over one of the
        // pad's parameter sets.
        std::function<int64_t(double x)> sampleAt;
        std::function<WaveformEditModel::Canvas(int pad, const PadParameters&, bool onInstance)> canvas;
        // The audio the loop point snaps in (null: no snap) and a chop's moved edges.
        std::function<const juce::AudioBuffer<float>*()> loopSnapAudio;
        std::function<const juce::AudioBuffer<float>*(const PadParameters&)> chopSnapAudio;
        // The play range's writes that know the pad's length limit.
        std::function<void(PadParameters&, int64_t start, int64_t end)> writePlayRange;
        std::function<EndSetting(int pad)> wholeRangeEnd;
        std::function<PadPointTarget(int pad)> targetOf;
        // The chop whose range the play range took again, or -1; the play range set to the
        // selected chop's.
        std::function<int()> regionMatchingPlayRange;
        std::function<void()> takeSelectedRegionsRange;
        std::function<void(unsigned shows)> show;
        std::function<void(int64_t start, int64_t end)> showSelection;
        std::function<void(int64_t position)> placeCursor;
        std::function<void(juce::UndoableAction*, const juce::String& undoName)> commit;
    };

    // The loop point with its faders.
    struct LoopState
    {
        float loopPoint = 0.0f;
        int loopFader = 0;
        int fineLoopFader = 0;
    };

    // `edit`, `sound`, `modes` and `selectedRegion` are the editor's and outlive this.
    WaveformCanvasGestures(Services services, WaveformEditModel& edit, const ShownSound& sound,
                           const WaveformToolModes& modes, int& selectedRegion);

    void press(double x);
    void drag(double x);
    void release(double x);
    void pressCancelled();
    void loopHandleClicked();
    void secondaryPress(double x);
    void secondaryDrag(double x);
    void secondaryRelease(double x);
    void secondaryCancelled();
    // Takes back what gestures under way wrote live and ends them (a reload, a close).
    void abandon();

    // The parameters a gesture on `pad` edits: its multi mode instance's, else the pad's own.
    static PadParameters& editableParameters(IPadManager& pads, int pad);
    static void writeLoopValues(PadParameters& pad, const LoopState& loop);
    // The loop point at `position` of a sound `length` samples long, with its faders.
    static void writeLoopPoint(PadParameters& pad, int64_t position, int64_t length);

private:
    PadParameters* gestureParameters() const;
    int64_t positionOf(double fraction) const;
    void loopDragRelease(double x);
    void restoreRegionsBefore(PadParameters& params);
    void chooseRegion(int region);

    Services mServices;
    WaveformEditModel& mEdit;
    const ShownSound& mSound;
    const WaveformToolModes& mModes;
    int& mSelectedRegion;
};
} // namespace ovra::ui
