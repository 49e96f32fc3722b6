/*
 * Turns playback ticks into as little scrolling and repainting as possible. When follow returns a
 * scroll it also forgets the drawn x, so the next moveTo, given the scrolled axis, repaints the
 * whole band.
 */
#include "ui/drumgrid/DrumGridPlayheadModel.h"

#include <cmath>

namespace ovra::ui::drumgrid
{
bool PlayheadModel::hide() noexcept
{
    // After reset x is -2, so hide still returns true once although no tick shows.
    if (mPlayhead.tick == -1 && mPlayhead.x == -1)
        return false;
    mPlayhead = {-1, -1};
    return true;
}

std::optional<int64_t> PlayheadModel::follow(const TimeAxis& axis, int64_t tick, int64_t length, bool mayScroll) noexcept
{
    if (!mFollowing || !mayScroll || axis.timelineWidth <= axis.viewWidth)
        return std::nullopt;
    const int64_t scroll = followScroll(axis, tick, length);
    if (scroll == axis.scroll)
        return std::nullopt;
    mPlayhead.x = -2;
    return scroll;
}

std::vector<juce::Rectangle<int>> PlayheadModel::moveTo(int64_t tick, const TimeAxis& axis, juce::Rectangle<int> band)
{
    const double px = axis.xOf(tick);
    const int x = std::isfinite(px) ? static_cast<int>(std::lround(px)) : -1;
    if (x == mPlayhead.x && tick == mPlayhead.tick)
        return {};
    const int oldX = mPlayhead.x;
    mPlayhead = {tick, x};
    // Only the strips of the old and the new line are painted again.
    const auto strip = [&band](int at) { return juce::Rectangle<int>(at - 2, band.getY(), 4, band.getHeight()); };
    // From x 100 to 103 the strips span 98 to 102 and 101 to 105.
    return {oldX >= 0 ? strip(oldX) : band, strip(x)};
}
} // namespace ovra::ui::drumgrid
