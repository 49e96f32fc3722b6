// The lane-height slider dragged up and back to where it started leaves the rows at their own
// height, with no row scroll bar.
#include "ui/drumgrid/DrumGridRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace ovra::test
{
namespace
{
TEST(DrumGridLaneZoomDrag, DraggedUpAndBackNearTheMiddleTheRowsAreAsBefore)
{
    for (const int backBy : {0, 1, 2, -2})
    {
        SCOPED_TRACE(backBy);
        DrumGridRig rig;
        rig.open();
        rig.grid.applyBankMenuResult(1); // Bank A: eight rows fill the grid
        const int rowHeight = rig.grid.rowBounds(0).getHeight();
        ASSERT_FALSE(rig.grid.rowScrollBar().isVisible());
        auto& slider = rig.grid.laneZoomSlider();
        ASSERT_TRUE(slider.isVisible());
        const auto thumb = rig.grid.getLocalPoint(
            &slider, juce::Point<int>(slider.getWidth() / 2,
                                      juce::roundToInt(slider.getPositionOfValue(1.0))));
        GridMouse mouse(rig.grid);
        mouse.press(thumb);
        mouse.drag(thumb.translated(0, -40));
        ASSERT_GT(rig.grid.rowBounds(0).getHeight(), rowHeight) << "the drag up makes the rows higher";
        mouse.drag(thumb.translated(0, backBy));
        mouse.release(thumb.translated(0, backBy));
        EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);
        EXPECT_EQ(rig.grid.rowBounds(0).getHeight(), rowHeight);
        EXPECT_FALSE(rig.grid.rowScrollBar().isVisible()) << "eight rows fill the grid";
    }
}
} // namespace
} // namespace ovra::test
