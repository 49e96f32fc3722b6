/*
 * Computes grid steps, snapping, lanes, scroll positions and sample stretches from plain
 * arguments, without shared state or an order of calls. TimeAxis carries one mapping between ticks
 * and pixels: make derives its widths, then xOf, tickAt and followScroll read them. For a note's
 * picture, noteSampleWindow finds the samples the note plays and clipSampleWindow cuts them to the
 * part in view. Out-of-range or non-finite input is mostly turned into a fixed fallback before it
 * reaches a division or a cast.
 */
#include "ui/drumgrid/DrumGridGeometry.h"

#include "model/PadNumbering.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovra::ui::drumgrid
{
namespace
{
struct Division
{
    const char* label;
    int denominator;
    bool triplet;
};

// The position in the table is the division index that divisionForQuantize returns and
// defaultDivision points at, so the order matters. A denominator of 0 marks the entry whose step
// comes from gridPpq.
constexpr std::array<Division, divisionCount> divisionTable{{
    {"1/4", 4, false},
    {"1/8", 8, false},
    {"1/8t", 8, true},
    {"1/16", 16, false},
    {"1/16t", 16, true},
    {"1/32", 32, false},
    {"1/32t", 32, true},
    {"HiRes", 0, false},
}};

constexpr std::array<const char*, numPads> padLabels{
    "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8",
    "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"};

// Nearest integer, halves away from zero.
int64_t nearestAway(double v) noexcept
{
    return static_cast<int64_t>(std::llround(v));
}
} // namespace

const char* divisionLabel(int index) noexcept
{
    return index >= 0 && index < divisionCount ? divisionTable[static_cast<size_t>(index)].label : "?";
}

int divisionStep(int index, int ppq, int gridPpq) noexcept
{
    if (index < 0 || index >= divisionCount)
        return 1;
    const auto& entry = divisionTable[static_cast<size_t>(index)];
    int64_t step = 1;
    if (entry.denominator > 0)
    {
        if (ppq < 1)
            return 1;
        // Whole ticks, rounded down: at ppq 96 a "1/16t" is 96 * 4 / 16 = 24, then 24 * 2 / 3 =
        // 16.
        step = static_cast<int64_t>(ppq) * 4 / entry.denominator;
        if (entry.triplet)
            step = step * 2 / 3;
    }
    else
    {
        if (ppq < 1 || gridPpq < 1)
            return 1;
        // At ppq 96 and gridPpq 24 the step is 4 ticks; a grid finer than the ppq still gives 1.
        step = std::max<int64_t>(1, ppq / gridPpq);
    }
    // A coarse ppq can divide down to 0, as 1 * 4 / 8 does, and callers take a remainder by the
    // step.
    return step < 2 ? 1 : static_cast<int>(step);
}

int divisionForQuantize(int quantize) noexcept
{
    if (quantize < 1)
        return defaultDivision;
    if (quantize == 1)
        return 0;
    // A quantize of 5 selects index 3, "1/16"; 9 and above stay at index 7. Both 1 and 2 end at
    // index 0.
    return std::min(quantize - 2, divisionCount - 1);
}

int laneOfPitch(double totalPitch) noexcept
{
    if (!std::isfinite(totalPitch))
        return rootLane;
    // Compared as a double before the cast, since a huge pitch would not fit an int.
    const double k = std::round(totalPitch);
    if (k >= 49.0)
        return 0;
    return static_cast<int>(std::min(48.0 - k, static_cast<double>(laneCount - 1)));
}

float pitchOffsetForLane(int lane, double basePitch) noexcept
{
    // The inverse of laneOfPitch: lane 36 with a base of 2.5 gives 9.5, and 9.5 + 2.5 = 12 leads
    // back to lane 36.
    return static_cast<float>(static_cast<double>(rootLane - lane) - basePitch);
}

LaneRange sp1200PlayableLanes(double padPitch) noexcept
{
    const int t = std::isfinite(padPitch) ? static_cast<int>(std::clamp(std::round(padPitch), -16.0, 16.0)) : 0;
    // A pitch of 0 gives 41..56 and 8 gives 33..48. Beyond 8 either way one end stops while the
    // other goes on, so the range narrows: 12 gives 33..44, and -16 gives 57..64.
    return {41 - std::min(t, 8), 56 - std::max(t, -8)};
}

int TimeAxis::viewWidthOf(int gridWidth) noexcept
{
    // A grid too narrow for the inset still counts as one pixel, which keeps the widths derived
    // from it above 0.
    return gridWidth >= 8 ? gridWidth - timeAxisInset : 1;
}

int64_t TimeAxis::timelineWidthOf(int viewWidth, double zoom) noexcept
{
    // A zoom that is not finite counts as no zoom.
    const double z = std::isfinite(zoom) ? std::clamp(zoom, minTimeZoom, maxTimeZoom) : minTimeZoom;
    return std::max<int64_t>(viewWidth, static_cast<int64_t>(std::ceil(viewWidth * z)));
}

TimeAxis TimeAxis::make(int gridX, int gridWidth, double zoom, int64_t scroll, int64_t length) noexcept
{
    TimeAxis axis;
    axis.gridX = gridX;
    axis.viewWidth = viewWidthOf(gridWidth);
    axis.timelineWidth = timelineWidthOf(axis.viewWidth, zoom);
    axis.scroll = scroll;
    axis.length = length;
    return axis;
}

double TimeAxis::xOf(int64_t tick) const noexcept
{
    const double left = static_cast<double>(gridX + timeAxisInset) - static_cast<double>(scroll);
    // An empty segment puts every tick at the left margin, ahead of a division by 0.
    if (length <= 0)
        return static_cast<double>(gridX + timeAxisInset);
    // With gridX 100, scroll 200, a timeline of 800 and a length of 384, tick 192 lands at 106 -
    // 200 + 400 = 306.
    return left + static_cast<double>(tick) / static_cast<double>(length) * static_cast<double>(timelineWidth);
}

int64_t TimeAxis::tickAt(double x) const noexcept
{
    if (length <= 0 || timelineWidth <= 0 || !std::isfinite(x))
        return 0;
    const double offset = static_cast<double>(scroll) + x - static_cast<double>(gridX + timeAxisInset);
    const double tick = static_cast<double>(length) * offset / static_cast<double>(timelineWidth);
    if (tick <= 0.0)
        return 0;
    // The result may equal the length, so a note's end can be dragged to the segment's end.
    // Testing before rounding also keeps oversized doubles out of the conversion.
    if (tick >= static_cast<double>(length))
        return length;
    return std::clamp<int64_t>(nearestAway(tick), 0, length);
}

int64_t snapFloor(int64_t tick, int64_t length, int64_t step) noexcept
{
    // The inner maximum keeps the limits in order for a length of 0, where the result is 0.
    const int64_t t = std::clamp<int64_t>(tick, 0, std::max<int64_t>(length - 1, 0));
    const int64_t s = std::max<int64_t>(step, 1);
    return t - t % s;
}

int64_t snapNearest(int64_t tick, int64_t length, int64_t step) noexcept
{
    const int64_t last = std::max<int64_t>(length - 1, 0);
    const int64_t s = std::max<int64_t>(step, 1);
    int64_t t = std::clamp<int64_t>(tick, 0, last) + s / 2;
    t -= t % s;
    // The second limit can leave the grid: with length 90 and step 24, tick 88 becomes 100, then
    // 96, then 89.
    return std::clamp<int64_t>(t, 0, last);
}

int roundHalfToEven(double v) noexcept
{
    // Relies on the default floating-point rounding mode: 2.5 gives 2, 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}

int64_t segmentTicks(int lengthBars, int64_t ticksPerBar) noexcept
{
    return static_cast<int64_t>(std::clamp(lengthBars, 0, maxLengthBars)) * ticksPerBar;
}

double ticksPerSecond(double tempo, int ppq) noexcept
{
    return tempo > 0.0 ? tempo * ppq / 60.0 : 0.0;
}

int64_t playheadTick(double positionQuarters, int ppq, int64_t length) noexcept
{
    if (length < 1 || !std::isfinite(positionQuarters))
        return -1;
    const double ticks = std::round(positionQuarters * static_cast<double>(std::max(ppq, 1)));
    // Far beyond any real position the double has no whole ticks left; the remainder is still
    // taken in floating point so that the result stays inside the segment.
    double wrapped = std::fmod(ticks, static_cast<double>(length));
    // fmod keeps the sign of its first operand: at ppq 96 and length 384, position -0.5 is -48 and
    // wraps to 336.
    if (wrapped < 0.0)
        wrapped += static_cast<double>(length);
    const auto tick = static_cast<int64_t>(wrapped);
    return std::clamp<int64_t>(tick, 0, length - 1);
}

int64_t followScroll(const TimeAxis& axis, int64_t tick, int64_t length) noexcept
{
    const int w = axis.viewWidth;
    // The tick's place on the whole timeline, before scrolling. In a view of 100 px at scroll 0, a
    // tick at 90 px lies past 80 and moves the scroll to 10.
    const double x = static_cast<double>(axis.timelineWidth) * static_cast<double>(tick) /
                     static_cast<double>(std::max<int64_t>(length, 1));
    int64_t scroll = axis.scroll;
    if (x < static_cast<double>(axis.scroll) + 0.2 * w)
        scroll = static_cast<int64_t>(std::llround(x - 0.2 * w));
    else if (x > static_cast<double>(axis.scroll) + 0.8 * w)
        scroll = static_cast<int64_t>(std::llround(x - 0.8 * w));
    return std::clamp<int64_t>(scroll, 0, axis.maxScroll());
}

std::optional<RowButtonSize> rowButtonSize(int rowHeight) noexcept
{
    if (rowHeight < 7)
        return std::nullopt;
    // The room is shared between the button and a lamp of 0.32 of its side. A height of 28 gives
    // 15, so no lamp and a side of 22; 29 gives a side of 16, a lamp of 5 and a block of 22.
    const int a = static_cast<int>(static_cast<double>(rowHeight - 7) / 1.32);
    RowButtonSize size;
    if (a < 16)
    {
        size.side = std::min(rowHeight - 6, 32);
        size.block = size.side;
        return size;
    }
    // The buttons stop growing at 24 px: a tall row gives the room to its pad's name instead.
    size.side = std::min(a, 24);
    size.lamp = static_cast<int>(std::nearbyint(0.32 * size.side));
    if (size.lamp < 6)
        size.lamp = 5;
    size.block = size.side + size.lamp + 1;
    return size;
}

SampleWindow clipSampleWindow(double leftCut, double visibleWidth, SampleWindow window) noexcept
{
    // A negative visible width means no limit on the right; with nothing cut on the left either,
    // the window comes back as it was.
    if (!window.valid || window.pixelCount <= 0 || !std::isfinite(leftCut) || !std::isfinite(visibleWidth) ||
        (leftCut <= 0.0 && visibleWidth < 0.0))
        return window;
    const int p = window.pixelCount;
    const int c = std::max(static_cast<int>(std::floor(leftCut)), 0);
    const int b = visibleWidth >= 0.0 ? std::min(static_cast<int>(std::floor(visibleWidth)), p - c) : p - c;
    SampleWindow out;
    if (b <= 0)
        return out;
    // Samples 0..1000 over 100 px are 10 a pixel: a left cut of 20 and a visible width of 50 give
    // samples 200..700, 50 px wide from pixel 20.
    const double perPixel = static_cast<double>(window.end - window.first) / static_cast<double>(p);
    out.first = window.first + nearestAway(c * perPixel);
    // Start and width are rounded separately, so their sum could pass the window's end.
    out.end = std::min(out.first + nearestAway(b * perPixel), window.end);
    if (out.first >= out.end)
        return SampleWindow{};
    out.pixelCount = b;
    out.xOffset = c;
    out.valid = true;
    return out;
}

SampleWindow noteSampleWindow(const NoteSampleRequest& r) noexcept
{
    const int64_t n = r.sampleLength;
    if (n <= 0 || !std::isfinite(r.noteWidth) || r.noteWidth < 1.0)
        return {};
    const double s = std::isfinite(r.start) ? std::clamp(r.start, 0.0, 1.0) : 0.0;
    const double t = std::isfinite(r.end) ? std::clamp(r.end, 0.0, 1.0) : 1.0;
    const int64_t u = std::clamp<int64_t>(nearestAway(s * static_cast<double>(n)), 0, n);
    const int64_t v = std::clamp<int64_t>(nearestAway(t * static_cast<double>(n)), 0, n);
    // Start and end cuts that meet or cross leave nothing to draw.
    if (u >= v)
        return {};
    const auto p = static_cast<int>(std::floor(r.noteWidth));
    if (p <= 0)
        return {};
    const int64_t span = v - u;
    // Without a gate the whole stretch between the cuts fills the note's width.
    if (!r.gated)
        return clipSampleWindow(r.leftCut, r.visibleWidth, {u, v, p, 0, true});
    // Written as negated comparisons so that NaN is refused as well.
    if (r.gateTicks <= 0 || !(r.ticksPerSecond > 0.0) || !(r.sampleRate > 0.0))
        return {};
    const double rate = std::isfinite(r.rate) && r.rate > 0.0 ? std::clamp(r.rate, 1.0 / 64.0, 64.0) : 1.0;
    // The samples the gate lasts for: 96 ticks at 192 ticks a second, 44100 Hz and rate 1 make
    // 22050.
    const double g = static_cast<double>(r.gateTicks) / r.ticksPerSecond * r.sampleRate * rate;
    if (!(g >= 1.0))
        return {};
    const int64_t k = std::min(static_cast<int64_t>(std::floor(g)), span);
    if (k <= 0)
        return {};
    // A sample that runs out before the gate covers only its share of the note: 11025 of 22050
    // samples in a note of 100 px fill 50 px.
    const auto q = static_cast<int>(std::clamp<int64_t>(nearestAway(r.noteWidth * static_cast<double>(k) / g), 0, p));
    return clipSampleWindow(r.leftCut, r.visibleWidth, {u, u + k, q, 0, q > 0});
}

const char* padLabelText(int pad) noexcept
{
    return isValidPadNumber(pad) ? padLabels[static_cast<size_t>(pad)] : "--";
}
} // namespace ovra::ui::drumgrid
