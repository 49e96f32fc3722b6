/*
 * Stateless arithmetic for the view's next position: each function takes the present scroll, zoom
 * or pointer value and returns a result that the caller has to store itself.
 */
#include "ui/drumgrid/DrumGridScrollSteps.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::drumgrid
{
std::optional<TimeZoomStep> stepTimeZoom(const TimeAxis& axis, double zoom, int direction,
                                         std::optional<double> anchor) noexcept
{
    if (direction == 0)
        return std::nullopt;
    const double z = std::clamp(direction > 0 ? zoom * 1.5 : zoom / 1.5, minTimeZoom, maxTimeZoom);
    if (std::abs(z - zoom) < 0.0001)
        return std::nullopt;
    const double a = anchor.value_or(axis.viewWidth / 2.0);
    // u is the anchor's share of the timeline. With scroll 100, anchor 50 and width 600 it is
    // 0.25; if the new width is 900, the scroll becomes 900 x 0.25 - 50 = 175.
    const double u = (static_cast<double>(axis.scroll) + a) / static_cast<double>(axis.timelineWidth);
    const auto t1 = TimeAxis::timelineWidthOf(axis.viewWidth, z);
    const auto s = static_cast<int64_t>(std::llround(static_cast<double>(t1) * u - a));
    return TimeZoomStep{z, (z <= 1.0001 || s < 0) ? 0 : std::min<int64_t>(s, t1 - axis.viewWidth)};
}

int wheelRowScroll(int scroll, int direction, int baseHeight, float zoom, bool uniformLanes) noexcept
{
    if (uniformLanes)
    {
        const int base = std::max(1, baseHeight);
        // The division drops a partly scrolled row: from 50 with a base of 20, one step down lands
        // on 60 and one up on 20.
        return (scroll / base + direction) * base;
    }
    return scroll + direction * std::max(1, roundHalfToEven(baseHeight * zoom / 2.0));
}

int marqueeScrollSpeed(int value, int lo, int hi) noexcept
{
    if (value >= lo && value < hi)
        return 0;
    // hi itself lies outside, hence the + 1: with hi 200, value 200 is 1 beyond and gives 2, value
    // 230 is 31 beyond and gives 12.
    const int beyond = value < lo ? lo - value : value - hi + 1;
    const int s = std::min(40, 2 + static_cast<int>(std::lround(beyond / 3.0)));
    return value < lo ? -s : s;
}
} // namespace ovra::ui::drumgrid
