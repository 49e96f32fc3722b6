#pragma once

#include "ui/drumgrid/DrumGridGeometry.h"

#include <cstdint>
#include <optional>

// The steps by which the drum grid's view scrolls and zooms: a zoom step of the time axis, the
// wheel's step through the rows and the marquee's speed past the grid's edges. No window.
namespace ovra::ui::drumgrid
{
// The time axis's zoom and scroll after a step.
struct TimeZoomStep
{
    double zoom = 1.0;
    int64_t scroll = 0;
};

// One zoom step in (direction > 0, x 1.5) or out, within the zoom's limits, that keeps the point
// anchor pixels right of the axis's left where it is (none: the view's middle); none where the
// zoom is already at its limit or no direction is given.
std::optional<TimeZoomStep> stepTimeZoom(const TimeAxis& axis, double zoom, int direction,
                                         std::optional<double> anchor) noexcept;

// The row scroll one wheel notch further (direction -1 up, 1 down): a whole row of even lanes,
// half a zoomed row of rows of their own heights.
int wheelRowScroll(int scroll, int direction, int baseHeight, float zoom, bool uniformLanes) noexcept;

// How many pixels a tick the marquee scrolls while the pointer lies value before lo or from hi
// on: faster the further out, at most 40; 0 inside.
int marqueeScrollSpeed(int value, int lo, int hi) noexcept;
} // namespace ovra::ui::drumgrid
