#pragma once

#include "ui/waveform/PlayRangeMath.h"
#include "ui/waveform/WaveformEditModel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra
{
class IPadManager;
class PadParameters;
struct PadPointTarget;
} // namespace ovra

namespace ovra::ui::waveform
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

    // What the gestures ask of the editor: the pads, the pad selected now and whether a
    // confirmation takes the canvas's presses; what the canvas shows and where; the play range's
    // writes that know the pad's length limit; and what it shows again, the cursor it places and
    // the finished steps it records under their undo names.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual IPadManager* pads() = 0;
        virtual int selectedPad() = 0;
        virtual bool confirmationOpen() = 0;
        virtual bool selectedBankInMultiMode() = 0;
        // The sample under a canvas x, and what the edit model sees of the canvas over one of the
        // pad's parameter sets.
        virtual int64_t sampleAt(double x) = 0;
        virtual WaveformEditModel::Canvas canvas(int pad, const PadParameters& target, bool onInstance) = 0;
        // The audio the loop point snaps in (null: no snap) and a chop's moved edges.
        virtual const juce::AudioBuffer<float>* loopSnapAudio() = 0;
        virtual const juce::AudioBuffer<float>* chopSnapAudio(const PadParameters& pad) = 0;
        virtual void writePlayRange(PadParameters& pad, int64_t start, int64_t end) = 0;
        virtual EndSetting wholeRangeEnd(int pad) = 0;
        virtual PadPointTarget targetOf(int pad) = 0;
        // The chop whose range the play range took again, or -1; the play range set to the
        // selected chop's.
        virtual int regionMatchingPlayRange() = 0;
        virtual void takeSelectedRegionsRange() = 0;
        virtual void show(unsigned shows) = 0;
        virtual void showSelection(int64_t start, int64_t end) = 0;
        virtual void placeCursor(int64_t position) = 0;
        virtual void commit(juce::UndoableAction* action, const juce::String& undoName) = 0;
    };

    // The loop point with its faders.
    struct LoopState
    {
        float loopPoint = 0.0f;
        int loopFader = 0;
        int fineLoopFader = 0;
    };

    // `host`, `edit`, `sound`, `modes` and `selectedRegion` are the editor's and outlive this.
    WaveformCanvasGestures(Host& host, WaveformEditModel& edit, const ShownSound& sound,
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

    Host& mHost;
    WaveformEditModel& mEdit;
    const ShownSound& mSound;
    const WaveformToolModes& mModes;
    int& mSelectedRegion;
};
} // namespace ovra::ui::waveform
