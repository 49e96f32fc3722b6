/*
 * Keeps the stretch of samples on view in mRange and moves it for zooming, scrolling and jumps.
 * The scrolls, the pointer zoom, the jumps and the restored views work out a wished start and span
 * and hand them to place, which holds the span through heldSpan before it fits the start. Both
 * measure against mRange.totalSamples, so a new length has to be stored before place is called.
 * remember and restore copy views to and from a slot for each pad.
 */
#include "ui/waveform/WaveformViewport.h"

#include "ui/kit/WaveformPeakPyramid.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
void WaveformViewport::showWhole(int64_t length) noexcept
{
    mRange = {length, 0, length};
}

bool WaveformViewport::restore(int pad, int64_t length) noexcept
{
    if (!isValidPadNumber(pad))
        return false;
    // The pad number is checked before it indexes the array. A stored view counts only for the
    // same length, since its positions would point elsewhere in another sample.
    const auto& memory = mPadViews[static_cast<size_t>(pad)];
    if (length <= 0 || !memory.valid || memory.length != length)
        return false;
    mRange.totalSamples = length;
    place(memory.start, memory.end - memory.start);
    return true;
}

void WaveformViewport::remember(int pad) noexcept
{
    if (isValidPadNumber(pad) && mRange.totalSamples > 0)
        mPadViews[static_cast<size_t>(pad)] = {true, mRange.totalSamples, mRange.start, mRange.end};
}

//==============================================================================
bool WaveformViewport::zoomStep(double factor) noexcept
{
    if (mRange.totalSamples <= 0)
        return false;
    zoomViewRange(mRange, factor);
    return true;
}

bool WaveformViewport::fit() noexcept
{
    if (mRange.totalSamples <= 0)
        return false;
    mRange.start = 0;
    mRange.end = mRange.totalSamples;
    return true;
}

bool WaveformViewport::zoomAround(int widthPx, double x, double factor) noexcept
{
    const int64_t length = mRange.totalSamples;
    // Written as a negated comparison so that a NaN factor is refused too.
    if (!(factor > 0.0) || widthPx <= 0 || length <= 0)
        return false;
    factor = std::clamp(factor, 0.2, 5.0);
    const int64_t spanNow = mRange.end - mRange.start;
    // The anchor is worked out with the held span: with the wished one the sample under the
    // pointer would drift once the zoom reaches a limit.
    const int64_t span = heldSpan(std::llround(factor * static_cast<double>(spanNow)));
    const double f = std::clamp(x, 0.0, static_cast<double>(widthPx)) / widthPx;
    // The pointer's sample is start + f * spanNow, and the new start lies f * span before it. With
    // 1000 to 2000 shown over 500 pixels, x = 125 and a factor of 0.5, f is 0.25 and the span 500,
    // so the start becomes 1250 - 125 = 1125 and sample 1250 stays at pixel 125.
    place(std::llround(f * static_cast<double>(spanNow) + static_cast<double>(mRange.start) -
                       static_cast<double>(span) * f),
          span);
    return true;
}

bool WaveformViewport::scrollByWheel(int widthPx, double dx) noexcept
{
    const int64_t length = mRange.totalSamples;
    if (dx == 0.0 || length <= 0 || widthPx <= 0)
        return false;
    const int64_t span = mRange.end - mRange.start;
    place(mRange.start + std::llround(-0.25 * dx * static_cast<double>(span)), span);
    return true;
}

bool WaveformViewport::scrollByStep(int direction) noexcept
{
    if (mRange.totalSamples < 1)
        return false;
    const int64_t span = mRange.end - mRange.start;
    // The cast truncates, so a span under 8 would give a step of 0 without the lower limit.
    const int64_t step = std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(span) * 0.125));
    place(direction < 0 ? mRange.start - step : mRange.start + step, span);
    return true;
}

void WaveformViewport::centreOn(int64_t start, int64_t end) noexcept
{
    if (mRange.totalSamples <= 0)
        return;
    const int64_t span = mRange.end - mRange.start;
    place((start + end) / 2 - span / 2, span);
}

bool WaveformViewport::reveal(int64_t a, int64_t b) noexcept
{
    if (mRange.totalSamples < 1)
        return false;
    int64_t lo = std::clamp<int64_t>(std::min(a, b), 0, mRange.totalSamples);
    int64_t hi = std::clamp<int64_t>(std::max(a, b), 0, mRange.totalSamples);
    // Tested before the margin is added, so a span that touches the view's edge does not move it.
    if (lo >= mRange.start && hi <= mRange.end)
        return false;
    const int64_t margin = (hi - lo) / 8;
    lo -= margin;
    hi += margin;
    int64_t width = mRange.end - mRange.start;
    int64_t start = mRange.start;
    // With 0 to 1000 on view and 1200 to 1600 asked for in a long sample, the margin is 50 and
    // 1150 to 1650 fits the width, so the view becomes 650 to 1650. A margin that runs past an end
    // of the sample is taken back by place.
    if (width < hi - lo)
    {
        start = lo;
        width = hi - lo;
    }
    else if (lo < mRange.start)
        start = lo;
    else if (hi > mRange.end)
        start = hi - width;
    place(start, width);
    return true;
}

void WaveformViewport::showSpan(int64_t length, int64_t first, int64_t last) noexcept
{
    mRange.totalSamples = length;
    // An empty or reversed span counts as one sample, which heldSpan then widens.
    place(first, (last > first ? last : first + 1) - first);
}

//==============================================================================
std::optional<std::pair<int64_t, int64_t>> WaveformViewport::zoomedSpan() const noexcept
{
    if (mRange.totalSamples >= 1 && mRange.start <= 0 && mRange.end >= mRange.totalSamples)
        return std::nullopt;
    return std::make_pair(mRange.start, mRange.end);
}

bool WaveformViewport::keepSpan(const std::optional<std::pair<int64_t, int64_t>>& span) noexcept
{
    if (!span || mRange.totalSamples <= 0)
        return false;
    // mRange must hold the new length by now: 800 to 1000 kept in a sample of 900 becomes 700 to
    // 900.
    place(span->first, span->second - span->first);
    return true;
}

//==============================================================================
int64_t WaveformViewport::heldSpan(int64_t span) const noexcept
{
    const int64_t length = mRange.totalSamples;
    // The lower limit is cut to the length because std::clamp needs its limits in order: a sample
    // of 10 gives a span of 10.
    return std::clamp<int64_t>(span, std::min(length, minimumSpan), length);
}

void WaveformViewport::place(int64_t start, int64_t span) noexcept
{
    // Held first, so that the highest start below cannot be negative. In a sample of 1000, a start
    // of 950 with a span of 100 becomes 900 to 1000.
    span = heldSpan(span);
    mRange.start = std::clamp<int64_t>(start, 0, mRange.totalSamples - span);
    mRange.end = mRange.start + span;
}

int64_t WaveformViewport::sampleAt(double x, int widthPx) const noexcept
{
    // x is not held to the canvas: with 1000 to 2000 over 500 pixels, x = -10 gives 980, a sample
    // before the view.
    if (mRange.start < mRange.end && widthPx > 0)
        return mRange.start +
               static_cast<int64_t>(std::llround(static_cast<double>(mRange.end - mRange.start) * (x / widthPx)));
    return mRange.start;
}

double WaveformViewport::viewXOf(int64_t start, int64_t end, int widthPx, int64_t position) noexcept
{
    return viewRangeX(start, end, widthPx, position);
}
} // namespace ovra::ui::waveform
