#pragma once

#include "ui/waveform/RegionRanges.h"
#include "ui/waveform/WaveformGridState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace ovra::ui::waveform
{
// The beat grid of the shown sound and the chops made from it and from its transients: the
// division in use, where the grid starts (remembered per version of a sound), its lines, the
// slices of a grid chop or an auto-chop, and a grid chop waiting for the pad's tempo.
// Window-free; message thread, except transientSegments, which any thread may run on its own
// copy of a sound.
class WaveformGridModel
{
public:
    static constexpr int divisionCount = 9;
    static constexpr int defaultDivision = 5;
    // The most lines the canvas draws.
    static constexpr int maxLines = 1024;

    // A division's name ("1/4") and length in beats (empty and 1 for an index out of range).
    static juce::String divisionLabel(int index);
    static double divisionBeats(int index);

    int division() const noexcept { return mDivision; }
    void setDivision(int index) noexcept { mDivision = index; }
    PendingGridChop& pending() noexcept { return mPending; }
    const PendingGridChop& pending() const noexcept { return mPending; }

    // Where the grid of a sound starts: the pad's start point when it lies past the sound's
    // first frame and the pad has no chops, else the onset of the sound's first transient
    // (remembered for this version of the sound; 0 without audio of this length or a rate).
    struct Sound
    {
        juce::String id;
        uint64_t version = 0;
        const juce::AudioBuffer<float>* audio = nullptr;
        int64_t length = 0;
        double rate = 0.0;
    };
    int64_t anchor(const Sound& sound, float startPoint, bool hasChops);

    // The grid's lines over a sound of `length` frames from `anchor`, at this division and tempo
    // (none without a tempo or a rate, or with a step under a frame).
    std::vector<int64_t> lines(int64_t anchor, int64_t length, double rate, double bpm) const;
    // A grid chop's slices at `division` (at most maxPadRegions; none when the grid does not fit).
    static std::vector<SampleRange> gridSlices(int64_t anchor, int64_t length, double rate, double bpm,
                                               int division, int maxSlices);
    // An auto-chop's slices from the transients found: each runs to the next one's start, inside
    // the sound (at most maxSlices).
    static std::vector<SampleRange> transientSlices(std::vector<SampleRange> segments, int64_t length,
                                                    int maxSlices);
    // The transients of a sound, as the auto-chop worker finds them (empty when memory ran out).
    static std::vector<SampleRange> transientSegments(const juce::AudioBuffer<float>& audio, double rate);

private:
    int mDivision = defaultDivision;
    PendingGridChop mPending;
    GridAnchorMemo mAnchors;
};
} // namespace ovra::ui::waveform
