/*
 * Sets zooms on the lane-height slider directly and checks which values it settles on and reports.
 */
#include "ui/drumgrid/DrumGridLaneZoomSlider.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovra::ui::drumgrid
{
namespace
{
TEST(DrumGridLaneZoomSlider, AZoomNearOneSnapsToItAndEachNewZoomIsReported)
{
    LaneZoomSlider slider;
    std::vector<float> zooms;
    slider.onZoom = [&zooms](float zoom) { zooms.push_back(zoom); };
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);
    EXPECT_FALSE(slider.getWantsKeyboardFocus());
    // Synchronous notification runs the callback before setValue returns, so no message loop is
    // needed.
    slider.setValue(2.0, juce::sendNotificationSync);
    // 1.006 is 0.006 away from 1, so it settles there and is reported as 1.
    slider.setValue(1.006, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0) << "within a hundredth of x1: x1";
    slider.setValue(0.5, juce::sendNotificationSync);
    EXPECT_EQ(zooms, (std::vector<float>{2.0f, 1.0f, 0.5f}));
    // The middle of its travel is x1.
    EXPECT_NEAR(slider.proportionOfLengthToValue(0.5), 1.0, 1.0e-9);
}
} // namespace
} // namespace ovra::ui::drumgrid
