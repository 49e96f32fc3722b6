/*
 * Finds the region edge or body under a pointer, and shapes sample ranges by ordering, clamping
 * and snapping them to zero crossings. The functions share no state and hand back new values; the
 * buffer and the region list are only read.
 */
#include "ui/waveform/RegionRanges.h"

#include "dsp/ZeroCrossing.h"
#include "padedit/SelectionRanges.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra::ui::waveform
{
namespace
{
// The search takes an int position, hence the clamp before the cast; a negative result is turned
// into 0.
int64_t nearestCrossing(const juce::AudioBuffer<float>& buffer, int64_t position, int radius)
{
    const auto clamped = static_cast<int>(
        std::clamp<int64_t>(position, 0, std::numeric_limits<int>::max()));
    return std::max(findNearestZeroCrossing(buffer, clamped, radius), 0);
}
} // namespace

RegionHit hitTestRegion(const ViewRange& view, int widthPx, const std::vector<SampleRange>& regions,
                        int tolerancePx, double x)
{
    if (widthPx <= 0 || regions.empty() || view.totalSamples <= 0)
        return {};
    const int tolerance = std::max(tolerancePx, 0);
    // Starts one pixel beyond the tolerance so that an edge exactly at the tolerance still counts;
    // the strict comparison below keeps the first edge on a tie.
    double best = tolerance + 1.0;
    const int64_t span = view.end - view.start;
    const auto pixel = [&](int64_t p)
    { return static_cast<double>(p - view.start) / static_cast<double>(span) * widthPx; };

    // pixel() would divide by zero for an empty view, so this has to return before its first call.
    // Only x = 0 hits then, and the last region wins.
    if (span <= 0)
    {
        if (x == 0.0)
            return {static_cast<int>(regions.size()) - 1, RegionHit::body};
        return {};
    }

    RegionHit hit;
    for (size_t i = 0; i < regions.size(); ++i)
    {
        const int64_t edges[2] = {regions[i].start, regions[i].end};
        for (int e = 0; e < 2; ++e)
        {
            if (edges[e] < view.start || edges[e] >= view.end)
                continue;
            const double distance = std::abs(pixel(edges[e]) - x);
            if (distance < best && distance <= tolerance)
            {
                best = distance;
                hit = {static_cast<int>(i), e == 0 ? RegionHit::startEdge : RegionHit::endEdge};
            }
        }
    }
    if (hit.kind != RegionHit::none)
        return hit;

    // Runs backwards so that the last region in the list wins where bodies overlap. It is reached
    // only when no edge was hit, so an edge of any region goes before a body.
    for (size_t i = regions.size(); i-- > 0;)
    {
        const double a = pixel(regions[i].start);
        const double b = pixel(regions[i].end);
        if (std::min(a, b) <= x && x <= std::max(a, b))
            return {static_cast<int>(i), RegionHit::body};
    }
    return {};
}

SampleRange clampRegionRange(int64_t a, int64_t b, int64_t length)
{
    if (length <= 0)
        return {};
    const int64_t last = length - 1;
    a = std::clamp<int64_t>(a, 0, last);
    b = std::clamp<int64_t>(b, 0, last);
    const int64_t lo = std::min(a, b);
    const int64_t hi = std::max(a, b);
    // An empty range grows to the right, or to the left at the sample's end: with length 100, (50,
    // 50) gives {50, 51} and (99, 99) gives {98, 99}. A sample of length 1 leaves {0, 0}.
    const int64_t end = hi > lo ? hi : std::min(lo + 1, last);
    const int64_t start = end > lo ? lo : std::max<int64_t>(end - 1, 0);
    return {start, end};
}

SampleRange snapRangeToZeroCrossings(const juce::AudioBuffer<float>& buffer, int mode, int64_t start, int64_t end,
                                     int64_t length, double sampleRate)
{
    if (length <= 0 || buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return {start, end};
    if (mode < snapBothEdges || mode > snapMoveKeepingLength)
        return {start, end};
    const int radius = zeroCrossingSearchRadius(sampleRate);
    const int64_t last = length - 1;
    const auto snapped = [&](int64_t p) { return std::clamp<int64_t>(nearestCrossing(buffer, p, radius), 0, last); };

    if (mode == snapMoveKeepingLength)
    {
        // Only the start is snapped and the end follows at the old distance. With length 100, a
        // range 80..95 whose start snaps to 88 is held at 84, giving {84, 99}.
        const int64_t span = std::max<int64_t>(end - start, 1);
        const int64_t s = snapped(start);
        const int64_t newStart = std::min(s, std::max<int64_t>(last - span, 0));
        return {newStart, newStart + span};
    }

    if (mode == snapBothEdges || mode == snapStartEdge)
        start = snapped(start);
    if (mode == snapBothEdges || mode == snapEndEdge)
        end = snapped(end);
    // Both edges may land on one crossing or pass each other. When only the start was snapped, the
    // end stays and the start goes one sample before it; otherwise the end moves behind the start,
    // unless the start is already on the last sample.
    if (end <= start)
    {
        if (mode == snapStartEdge)
            start = std::max<int64_t>(end - 1, 0);
        else
        {
            end = std::min(start + 1, last);
            if (end <= start)
                start = std::max<int64_t>(end - 1, 0);
        }
    }
    return {start, end};
}
} // namespace ovra::ui::waveform
