#include "ui/drumgrid/DrumGridRowSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ovra::ui::drumgrid::RowSelection;
using Rows = RowSelection::Rows;

// The grid showing bank B: rows 0 to 7 are pads 8 to 15.
std::vector<int> bankB()
{
    std::vector<int> keys;
    for (int pad = 8; pad < 16; ++pad)
        keys.push_back(pad);
    return keys;
}
} // namespace

TEST(DrumGridRowSelection, ClicksSelectOneRowFlipARowOrExtendFromTheAnchor)
{
    RowSelection selection;
    const auto keys = bankB();
    ASSERT_TRUE(selection.click(Rows::pads, keys, 2, 32, false, false));
    EXPECT_EQ(selection.selectedRows(Rows::pads, keys), (std::vector<int>{2}));
    // Shift extends from the anchor (pad 10) to the row clicked.
    ASSERT_TRUE(selection.click(Rows::pads, keys, 5, 32, true, false));
    EXPECT_EQ(selection.selectedRows(Rows::pads, keys), (std::vector<int>{2, 3, 4, 5}));
    // Command flips a row and anchors there.
    ASSERT_TRUE(selection.click(Rows::pads, keys, 3, 32, false, true));
    EXPECT_EQ(selection.selectedRows(Rows::pads, keys), (std::vector<int>{2, 4, 5}));
    ASSERT_TRUE(selection.click(Rows::pads, keys, 0, 32, true, false));
    EXPECT_EQ(selection.selectedRows(Rows::pads, keys), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(selection.isSelected(Rows::pads, 8));
    EXPECT_FALSE(selection.isSelected(Rows::pads, 16));

    // An anchor not in the view: Shift flips the row instead.
    const std::vector<int> bankC = {16, 17, 18, 19, 20, 21, 22, 23};
    ASSERT_TRUE(selection.click(Rows::pads, bankC, 4, 32, true, false));
    EXPECT_EQ(selection.selectedRows(Rows::pads, bankC), (std::vector<int>{4}));
    EXPECT_TRUE(selection.isSelected(Rows::pads, 8)) << "the other bank's rows stay";

    // A plain click selects its row alone, in both views.
    selection.select(Rows::lanes, 40);
    ASSERT_TRUE(selection.click(Rows::pads, keys, 7, 32, false, false));
    EXPECT_EQ(selection.selectedRows(Rows::pads, keys), (std::vector<int>{7}));
    EXPECT_FALSE(selection.any(Rows::lanes));
    EXPECT_FALSE(selection.isSelected(Rows::pads, 20));
}

TEST(DrumGridRowSelection, KeysOutsideTheViewsRowsChangeNothing)
{
    RowSelection selection;
    std::vector<int> lanes;
    for (int lane = 0; lane < 88; ++lane)
        lanes.push_back(lane);
    ASSERT_TRUE(selection.click(Rows::lanes, lanes, 40, 88, false, false));
    EXPECT_FALSE(selection.click(Rows::lanes, lanes, 88, 88, false, false)) << "past the last lane";
    EXPECT_FALSE(selection.click(Rows::pads, {-1, 3}, 0, 32, false, false)) << "a row without a pad";
    EXPECT_EQ(selection.selectedRows(Rows::lanes, lanes), (std::vector<int>{40}));
    selection.clear(Rows::pads);
    EXPECT_TRUE(selection.any(Rows::lanes)) << "each view clears its own";
    selection.clearAll();
    EXPECT_FALSE(selection.any(Rows::lanes));
    // The anchor went with it: Shift flips.
    ASSERT_TRUE(selection.click(Rows::lanes, lanes, 45, 88, true, false));
    EXPECT_EQ(selection.selectedRows(Rows::lanes, lanes), (std::vector<int>{45}));
}
