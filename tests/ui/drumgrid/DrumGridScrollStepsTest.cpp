/*
 * Checks the scroll arithmetic of the drum grid with plain numbers, without opening a grid: a zoom
 * step, a wheel step and the marquee's speed outside the view. Each test runs a table of inputs
 * through one function that is given the present state and returns the result, so the order of the
 * cases does not matter.
 */
#include "ui/drumgrid/DrumGridScrollSteps.h"

#include <gtest/gtest.h>

#include <optional>

namespace ovra::ui::drumgrid
{
namespace
{
// The inset is added to the width so that 1000 px are left for time: at zoom 2.0 the content is
// 2000 px wide and scrolls by at most 1000.
TimeAxis axisAt(double zoom, int64_t scroll)
{
    return TimeAxis::make(0, 1000 + timeAxisInset, zoom, scroll, 3840);
}

TEST(DrumGridScrollSteps, AZoomStepKeepsItsAnchorWhereItIsWithinTheZoomsLimits)
{
    struct Case
    {
        double zoom;
        int64_t scroll;
        int direction;
        std::optional<double> anchor;
        std::optional<TimeZoomStep> step;
        const char* what;
    };
    // From zoom 1.0 to 1.5 the middle, 500, moves to 750, so the scroll is 250; an anchor at 100
    // moves to 150, so it is 50. Out from 3.0 at 1800, the middle 2300 becomes about 1533, which
    // asks for 1033 and is held at 1000.
    const Case cases[] = {
        {1.0, 0, 1, std::nullopt, TimeZoomStep{1.5, 250}, "in, about the view's middle"},
        {1.0, 0, 1, 100.0, TimeZoomStep{1.5, 50}, "in, about a note near the left"},
        {1.5, 250, -1, std::nullopt, TimeZoomStep{1.0, 0}, "out to the whole segment: no scroll"},
        {3.0, 1800, -1, std::nullopt, TimeZoomStep{2.0, 1000}, "out near the end: no scroll past it"},
        {1.0, 0, -1, std::nullopt, std::nullopt, "already out"},
        {maxTimeZoom, 0, 1, std::nullopt, std::nullopt, "already in"},
        {1.0, 0, 0, std::nullopt, std::nullopt, "no direction"},
    };
    for (const auto& c : cases)
    {
        const auto step = stepTimeZoom(axisAt(c.zoom, c.scroll), c.zoom, c.direction, c.anchor);
        ASSERT_EQ(step.has_value(), c.step.has_value()) << c.what;
        if (!step)
            continue;
        EXPECT_DOUBLE_EQ(step->zoom, c.step->zoom) << c.what;
        EXPECT_EQ(step->scroll, c.step->scroll) << c.what;
    }
}

TEST(DrumGridScrollSteps, TheWheelStepsWholeEvenLanesOrHalfAZoomedRow)
{
    struct Case
    {
        int scroll, direction, base;
        float zoom;
        bool uniform;
        int expected;
    };
    // Position 45 lies in the even lane from 40 to 60, so up goes to 20, not 40. Uneven rows move
    // by 20 * 1.5 / 2 = 15.
    const Case cases[] = {
        {45, 1, 20, 1.0f, true, 60},   // down to the next lane's top
        {45, -1, 20, 1.0f, true, 20},  // up to the top of the lane above
        {45, 1, 0, 1.0f, true, 46},    // no height: one pixel
        {45, 1, 20, 1.5f, false, 60},  // half of a 30 px row
        {45, -1, 20, 1.5f, false, 30},
        {45, 1, 3, 0.25f, false, 46},  // at least a pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(wheelRowScroll(c.scroll, c.direction, c.base, c.zoom, c.uniform), c.expected)
            << c.scroll << " " << c.direction << " " << c.base << " " << c.zoom << " " << c.uniform;
}

TEST(DrumGridScrollSteps, TheMarqueeScrollsFasterTheFurtherThePointerLiesOutside)
{
    // The range includes 100 but not 400, and the speed is the same 40 at 300 and at 1600 outside
    // it.
    const std::pair<int, int> cases[] = {{100, 0}, {399, 0}, {99, -2}, {400, 2}, {405, 4}, {-200, -40}, {2000, 40}};
    for (const auto& [value, speed] : cases)
        EXPECT_EQ(marqueeScrollSpeed(value, 100, 400), speed) << value;
}
} // namespace
} // namespace ovra::ui::drumgrid
