#pragma once

#include "ui/waveform/RegionRanges.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class IPadManager;
class PadParameters;
class SampleCache;
} // namespace ovra

namespace ovra::ui::waveform
{
struct ShownSound;
class WaveformGridModel;

// The waveform editor's commands that make chops of the selected pad's sound: a chop added after
// the furthest one, and chops laid from the transients the auto-chop worker found or from the
// tempo grid, their edges on zero crossings while the snap is on, each one undo step; and where
// the grid starts. Made for one use over the pads, the shown sound, the grid and a small record of
// hooks it reports through; no window. Message thread.
class WaveformChopCommands
{
public:
    struct Services
    {
        IPadManager* padManager = nullptr;
        SampleCache* sampleCache = nullptr;
    };

    // What the editor shows: the pad (-1: none) and its sound, as it goes on showing them.
    struct Shown
    {
        const int& pad;
        const ShownSound& sound;
    };

    // What the commands report (each may stay empty), in this order.
    struct Hooks
    {
        // A chop to select (-1: none) after the chops were written: the editor takes its range
        // as the play range and shows the chops.
        std::function<void(int index)> select;
        // The frames of a chop added, to bring into view.
        std::function<void(int64_t start, int64_t end)> reveal;
        // The step, done already, to record under its undo name.
        std::function<void(std::unique_ptr<juce::UndoableAction>, const juce::String& undoName)> commit;
        // Chops laid from slices over frames start..end: the editor shows them.
        std::function<void(int64_t start, int64_t end)> laid;
        std::function<void(const juce::String&)> status;
    };

    WaveformChopCommands(Services services, Shown shown, WaveformGridModel& grid, Hooks hooks = {});

    // The audio a chop's edges snap to zero crossings in (null: no snap), and a range snapped.
    const juce::AudioBuffer<float>* zeroCrossingAudio(const PadParameters& pad) const;
    SampleRange snap(int mode, int64_t start, int64_t end, const PadParameters& pad) const;

    // Room for another chop on the shown pad (a sound of `length` frames) outside a multi-mode bank.
    static bool canAddChop(IPadManager* padManager, int shownPad, int64_t length);
    void addChop();
    // The transients found become the pad's chops ("Auto-Chop").
    void chopAtTransients(int pad, std::vector<SampleRange> segments);
    // The tempo grid at a division becomes the pad's chops ("Grid-Chop").
    void gridChop(int pad, int division);
    // Where the grid of the pad's sound starts.
    int64_t gridAnchor(PadParameters& pad) const;

private:
    void laySlices(int pad, const std::vector<SampleRange>& slices, const juce::String& undoName);
    void status(const juce::String& text) const;

    Services mServices;
    Shown mShown;
    WaveformGridModel& mGrid;
    Hooks mHooks;
};
} // namespace ovra::ui::waveform
