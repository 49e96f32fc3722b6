#pragma once

#include "ui/kit/WaveformPeakPyramid.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace ovra::ui::waveform
{
// The editor's view: the sample's length and the shown range [start, end).
using ViewRange = WaveformViewRange;

// A region in samples.
struct SampleRange
{
    int64_t start = 0;
    int64_t end = 0;

    bool operator==(const SampleRange&) const = default;
};

// Which region edge or body lies under a pointer.
struct RegionHit
{
    enum Kind : int
    {
        none = 0,
        startEdge = 1,
        endEdge = 2,
        body = 3,
    };

    int index = -1;
    int kind = none;

    bool operator==(const RegionHit&) const = default;
};

// Snap modes of snapRangeToZeroCrossings; any other value snaps nothing.
enum RangeSnapMode : int
{
    snapBothEdges = 0,
    snapStartEdge = 1,
    snapEndEdge = 2,
    snapMoveKeepingLength = 3,
};

// The region edge nearest to x within the tolerance (the first met, start before end, on a tie;
// only edges inside the view count), else the latest region whose body encloses x.
RegionHit hitTestRegion(const ViewRange& view, int widthPx, const std::vector<SampleRange>& regions,
                        int tolerancePx, double x);

// The range ordered and held inside a sample of the length, at least one sample wide when the
// sample has two or more; (0, 0) for a length of 0 or less.
SampleRange clampRegionRange(int64_t a, int64_t b, int64_t length);

// Moves range edges to the nearest zero crossings within about 5.8 ms (256 samples without a
// rate); the range stays ordered and, in mode 3, keeps its length.
SampleRange snapRangeToZeroCrossings(const juce::AudioBuffer<float>& buffer, int mode, int64_t start, int64_t end,
                                     int64_t length, double sampleRate);
} // namespace ovra::ui::waveform
