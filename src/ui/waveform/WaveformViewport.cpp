#include "ui/waveform/WaveformViewport.h"

#include "ui/waveform/WaveformPeakPyramid.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
void WaveformViewport::showWhole(int64_t length) noexcept
{
    mRange = {length, 0, length};
}

bool WaveformViewport::restore(int pad, int64_t length) noexcept
{
    if (!isValidPadNumber(pad))
        return false;
    const auto& memory = mPadViews[static_cast<size_t>(pad)];
    if (length > 0 && memory.valid && memory.length == length)
    {
        const int64_t width = std::clamp<int64_t>(memory.end - memory.start, std::min<int64_t>(length, 16), length);
        const int64_t start = std::clamp<int64_t>(memory.start, 0, length - width);
        mRange = {length, start, start + width};
        return true;
    }
    return false;
}

void WaveformViewport::remember(int pad) noexcept
{
    if (isValidPadNumber(pad) && mRange.totalSamples > 0)
        mPadViews[static_cast<size_t>(pad)] = {true, mRange.totalSamples, mRange.start, mRange.end};
}

//==============================================================================
bool WaveformViewport::zoomIn() noexcept
{
    if (mRange.totalSamples <= 0)
        return false;
    zoomViewRange(mRange, 0.8);
    return true;
}

bool WaveformViewport::zoomOut() noexcept
{
    if (mRange.totalSamples <= 0)
        return false;
    const int64_t length = mRange.totalSamples;
    const int64_t width = std::clamp<int64_t>(std::llround(static_cast<double>(mRange.end - mRange.start) * 1.25),
                                              std::min<int64_t>(16, length), length);
    const int64_t start = std::clamp<int64_t>(
        std::llround((static_cast<double>(mRange.start) + static_cast<double>(mRange.end)) * 0.5 - width * 0.5), 0,
        length - width);
    mRange.start = start;
    mRange.end = start + width;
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
    if (!(factor > 0.0) || widthPx <= 0 || length <= 0)
        return false;
    factor = std::clamp(factor, 0.2, 5.0);
    const int64_t spanNow = mRange.end - mRange.start;
    const int64_t span = std::clamp<int64_t>(std::llround(factor * static_cast<double>(spanNow)),
                                             std::min<int64_t>(length, 16), length);
    const double f = std::clamp(x, 0.0, static_cast<double>(widthPx)) / widthPx;
    const int64_t start =
        std::clamp<int64_t>(std::llround(f * static_cast<double>(spanNow) + static_cast<double>(mRange.start) -
                                         static_cast<double>(span) * f),
                            0, length - span);
    mRange.start = start;
    mRange.end = start + span;
    return true;
}

bool WaveformViewport::scrollByWheel(int widthPx, double dx) noexcept
{
    const int64_t length = mRange.totalSamples;
    if (dx == 0.0 || length <= 0 || widthPx <= 0)
        return false;
    const int64_t span = mRange.end - mRange.start;
    const int64_t shift = std::llround(-0.25 * dx * static_cast<double>(span));
    const int64_t kept = std::clamp<int64_t>(span, std::min<int64_t>(length, 16), length);
    const int64_t start = std::clamp<int64_t>(mRange.start + shift, 0, length - kept);
    mRange.start = start;
    mRange.end = start + kept;
    return true;
}

bool WaveformViewport::scrollByStep(int direction) noexcept
{
    if (mRange.totalSamples < 1)
        return false;
    const int64_t length = mRange.totalSamples;
    const int64_t width = std::clamp<int64_t>(mRange.end - mRange.start, std::min<int64_t>(16, length), length);
    const int64_t step =
        std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(mRange.end - mRange.start) * 0.125));
    const int64_t start =
        std::clamp<int64_t>(direction < 0 ? mRange.start - step : mRange.start + step, 0, length - width);
    mRange.start = start;
    mRange.end = start + width;
    return true;
}

void WaveformViewport::centreOn(int64_t start, int64_t end) noexcept
{
    const int64_t length = mRange.totalSamples;
    if (length > 0)
    {
        const int64_t centre = (start + end) / 2;
        const int64_t span = mRange.end - mRange.start;
        const int64_t kept = std::clamp<int64_t>(span, std::min<int64_t>(length, 16), length);
        mRange.start = std::clamp<int64_t>(centre - span / 2, 0, length - kept);
        mRange.end = mRange.start + kept;
    }
}

bool WaveformViewport::reveal(int64_t a, int64_t b) noexcept
{
    if (mRange.totalSamples < 1)
        return false;
    int64_t lo = std::clamp<int64_t>(std::min(a, b), 0, mRange.totalSamples);
    int64_t hi = std::clamp<int64_t>(std::max(a, b), 0, mRange.totalSamples);
    if (lo >= mRange.start && hi <= mRange.end)
        return false;
    const int64_t margin = (hi - lo) / 8;
    lo -= margin;
    hi += margin;
    int64_t width = mRange.end - mRange.start;
    int64_t start = mRange.start;
    if (width < hi - lo)
    {
        start = lo;
        width = hi - lo;
    }
    else if (lo < mRange.start)
        start = lo;
    else if (hi > mRange.end)
        start = hi - width;
    width = std::clamp<int64_t>(width, std::min<int64_t>(16, mRange.totalSamples), mRange.totalSamples);
    start = std::clamp<int64_t>(start, 0, mRange.totalSamples - width);
    mRange.start = start;
    mRange.end = start + width;
    return true;
}

void WaveformViewport::showSpan(int64_t length, int64_t first, int64_t last) noexcept
{
    const int64_t span = std::clamp<int64_t>((last > first ? last : first + 1) - first, std::min<int64_t>(length, 16),
                                             length);
    const int64_t start = std::clamp<int64_t>(first, 0, length - span);
    mRange = {length, start, start + span};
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
    const int64_t total = mRange.totalSamples;
    const int64_t kept = std::clamp<int64_t>(span->second - span->first, std::min<int64_t>(total, 16), total);
    const int64_t start = std::clamp<int64_t>(span->first, 0, total - kept);
    mRange.start = start;
    mRange.end = start + kept;
    return true;
}

//==============================================================================
int64_t WaveformViewport::sampleAt(double x, int widthPx) const noexcept
{
    if (mRange.start < mRange.end && widthPx > 0)
        return mRange.start +
               static_cast<int64_t>(std::llround(static_cast<double>(mRange.end - mRange.start) * (x / widthPx)));
    return mRange.start;
}

double WaveformViewport::viewXOf(int64_t start, int64_t end, int widthPx, int64_t position) noexcept
{
    const int64_t span = end - start;
    if (widthPx <= 0 || span <= 0)
        return 0.0;
    return static_cast<double>(position - start) / static_cast<double>(span) * widthPx;
}
} // namespace ovra
