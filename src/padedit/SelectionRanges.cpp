/*
 * Does the arithmetic behind dragging a selection in the waveform: which edge lies under the
 * pointer, what range a drag produces, and where its edges settle on zero crossings. Resolving and
 * snapping share the same mode numbers: 1 moves the start, 2 the end, 3 sets both, and 4, which
 * shifts the whole range, is not snapped.
 */
#include "padedit/SelectionRanges.h"

#include "dsp/ZeroCrossing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
int hitTestSelectionEdge(int64_t viewLength, int64_t viewStart, int64_t viewEnd, int widthPx,
                         int64_t selectionStart, int64_t selectionEnd, int tolerancePx, double x)
{
    if (widthPx < 1 || viewLength < 1)
        return selectionNoEdge;
    const double tolerance = std::max(tolerancePx, 0);
    const int64_t span = viewEnd - viewStart;
    const auto distanceTo = [&](int64_t sample) -> double
    {
        // A negative distance marks an edge outside the view, which then cannot be grabbed.
        if (sample < viewStart || sample >= viewEnd)
            return -1.0;
        const double pixel = span > 0 ? widthPx * static_cast<double>(sample - viewStart) / static_cast<double>(span)
                                      : 0.0;
        return std::abs(pixel - x);
    };
    const double toStart = distanceTo(selectionStart);
    const double toEnd = distanceTo(selectionEnd);
    const bool startTaken = toStart >= 0.0 && toStart <= tolerance;
    // The end wins only when strictly nearer, so a tie goes to the start.
    const bool endTaken = toEnd >= 0.0 && toEnd <= tolerance && (!startTaken || toEnd < toStart);
    if (endTaken)
        return selectionEndEdge;
    return startTaken ? selectionStartEdge : selectionNoEdge;
}

SelectionSpan resolveSelectionRange(int mode, int64_t a, int64_t b, int64_t start, int64_t end, int64_t length)
{
    if (length <= 0)
        return {0, 0};
    const int64_t last = length - 1;
    switch (mode)
    {
    case 1:
        // The start stops one sample before the end: with end 100, dragging to 150 gives 99.
        return {a < 0 ? 0 : std::clamp<int64_t>(a, 0, std::max<int64_t>(end - 1, 0)), end};
    case 2:
        // The end stays past the start: with start 20 in a length of 100, dragging to 10 gives 21
        // and dragging to 500 gives 99.
        return {start, a <= start ? start + 1 : std::min(a, std::max(start + 1, last))};
    case 3:
    {
        const int64_t p = std::clamp<int64_t>(a, 0, last);
        const int64_t q = std::clamp<int64_t>(b, 0, last);
        const int64_t lo = std::min(p, q);
        int64_t hi = std::max(p, q);
        // Two equal points are widened to neighbours, to the right if possible: 50 and 50 give 50
        // to 51, but 99 and 99 in a length of 100 give 98 to 99. A sound of one sample leaves 0 to
        // 0.
        if (hi == lo)
        {
            hi = std::min(lo + 1, last);
            if (hi == lo)
                return lo > 0 ? SelectionSpan{lo - 1, lo} : SelectionSpan{0, 0};
        }
        return {lo, hi};
    }
    case 4:
    {
        const int64_t span = std::max<int64_t>(std::min(last, std::max(start, end)) - std::min(start, end), 0);
        const int64_t first = std::clamp<int64_t>(std::min(start, end), 0, last);
        // The shift is a - b and the width is kept at the borders. In a length of 100, 20 to 40
        // moved by 60 would start at 80, but is held at 79 so that it ends at 99.
        const int64_t moved = std::clamp<int64_t>(first + a - b, 0, std::max<int64_t>(last - span, 0));
        return {moved, moved + span};
    }
    default:
        return {start, end};
    }
}

int zeroCrossingSearchRadius(double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return 256;
    // The radius covers 5.8 ms. At 44100 Hz that is 255.78, rounded to 256, the same as the
    // fallback for an unusable rate.
    return static_cast<int>(std::max<long>(1, std::lround(sampleRate * 5.8 / 1000.0)));
}

SelectionSpan snapSelectionToZeroCrossings(const juce::AudioBuffer<float>& buffer, int mode, int64_t start,
                                           int64_t end, int64_t length, double sampleRate)
{
    if (length <= 0 || buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return {start, end};
    const int radius = zeroCrossingSearchRadius(sampleRate);
    const int64_t last = length - 1;
    const auto snapped = [&](int64_t p)
    {
        // The position is brought into int range before the search, which takes an int index.
        const auto at = static_cast<int>(std::clamp<int64_t>(p, 0, std::numeric_limits<int>::max()));
        return std::clamp<int64_t>(findNearestZeroCrossing(buffer, at, radius), 0, last);
    };
    if (mode == 1 || mode == 3)
        start = snapped(start);
    if (mode == 2 || mode == 3)
        end = snapped(end);
    // Snapping can make the edges meet or cross. In mode 1 the start gives way to the end;
    // otherwise the end is set just after the start, but no further than the last sample.
    if (start >= end)
    {
        if (mode == 1)
            start = std::max<int64_t>(end - 1, 0);
        else
            end = std::min(start + 1, last);
    }
    return {start, end};
}
} // namespace ovra
