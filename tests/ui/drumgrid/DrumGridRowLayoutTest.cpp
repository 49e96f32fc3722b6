/*
 * Checks how rows are laid out in the grid: which pad or lane a row stands for, where it lies
 * under the scroll, and which row a point falls on. A RowLayout is built from a view and a
 * RowHeights, so the tests set factors and zoom first and then build a new layout to see their
 * effect. The last tests check the scroll that centres a row or holds the middle of the grid in
 * place.
 */
#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridRowLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ovra::test
{
using ui::drumgrid::RowHeights;
using ui::drumgrid::RowLayout;

namespace
{
// The bank counts only when allPads is false; the grid starts at y 50 and is 320 high.
RowLayout::View padRows(bool allPads, int bank, int scroll = 0)
{
    return {false, allPads, bank, {100, 50, 400, 320}, scroll};
}
} // namespace

TEST(DrumGridRowLayout, ABankShowsItsEightPadsAndAllShowThirtyTwo)
{
    RowHeights heights;
    const RowLayout bank(padRows(false, 2), heights);
    EXPECT_EQ(bank.count(), 8);
    // Bank 2 starts at pad 2 * 8 = 16; a row past the eighth answers -1.
    EXPECT_EQ(bank.padOf(0), 16);
    EXPECT_EQ(bank.padOf(7), 23);
    EXPECT_EQ(bank.padOf(8), -1);
    EXPECT_EQ(bank.keyOf(3), 19);
    const RowLayout all(padRows(true, 2), heights);
    EXPECT_EQ(all.count(), 32);
    EXPECT_EQ(all.padOf(31), 31);
    EXPECT_EQ(all.padOf(-1), -1);
    const RowLayout lanes({true, true, 0, {100, 50, 400, 320}, 0}, heights);
    EXPECT_EQ(lanes.count(), ui::drumgrid::laneCount);
    EXPECT_EQ(lanes.padOf(3), -1) << "lanes are no pads";
    EXPECT_EQ(lanes.keyOf(3), 3) << "a lane's key is the lane";
}

TEST(DrumGridRowLayout, RowsLieUnderTheScrollAndAPointFindsItsRow)
{
    RowHeights heights;
    const int base = RowLayout(padRows(true, 0), heights).baseHeight();
    ASSERT_GT(base, 0);
    struct Case
    {
        int scroll;
        int y;
        int row;
    };
    // With rows 40 high, a scroll of 140 puts y 50 at offset 140, inside row 3 (120 to 159). The
    // bottom edge, y 370, is already outside.
    const Case cases[] = {
        {0, 50, 0},
        {0, 50 + base - 1, 0},
        {0, 50 + base, 1},
        {base * 3, 50, 3},
        {base * 3 + base / 2, 50, 3},
        {0, 49, -1},
        {0, 50 + 320, -1},
    };
    for (const auto& c : cases)
    {
        const RowLayout rows(padRows(true, 0, c.scroll), heights);
        EXPECT_EQ(rows.at(c.y), c.row) << "scroll " << c.scroll << ", y " << c.y;
        if (c.row >= 0)
        {
            EXPECT_TRUE(rows.bounds(c.row).contains(150, c.y));
            // Bounds are not cut to the grid: at scroll 140 row 3 starts at y 30, above the grid's
            // top.
            EXPECT_EQ(rows.bounds(c.row).getY(), 50 + c.row * base - c.scroll);
        }
    }
    const RowLayout rows(padRows(true, 0), heights);
    EXPECT_EQ(rows.atClamped(-1000), 0);
    EXPECT_EQ(rows.atClamped(100000), 31);
    EXPECT_EQ(rows.maxScroll(), 32 * base - 320);
}

TEST(DrumGridRowLayout, AScaledRowMovesEveryRowBelowItAndCentringKeepsTheFirstRowWhole)
{
    RowHeights heights;
    const int base = RowLayout(padRows(true, 0), heights).baseHeight();
    heights.setFactor(false, 1, 2.0f);
    const RowLayout rows(padRows(true, 0), heights);
    EXPECT_TRUE(rows.scaled());
    EXPECT_EQ(rows.height(1), heights.height(false, 1, 320));
    EXPECT_EQ(rows.top(2), base + rows.height(1));
    // Row 1 is 80 high here and covers offsets 40 to 119; offset 120 belongs to row 2.
    EXPECT_EQ(rows.atOffset(base + rows.height(1) - 1), 1);
    EXPECT_EQ(rows.atOffset(base + rows.height(1)), 2);
    // Row 20 has its centre at 860, so plain centring would scroll to 700 and cut through row 16
    // (680 to 719).
    const int scroll = rows.scrollCentring(20);
    ASSERT_GE(scroll, 0);
    EXPECT_EQ(rows.top(rows.atOffset(scroll)), scroll) << "the first row shown starts at the top edge";
    EXPECT_EQ(rows.scrollCentring(32), -1);
}
TEST(DrumGridRowLayout, TheGridsMiddleKeepsItsPointOfARowWhenTheRowsGrow)
{
    RowHeights heights;
    const RowLayout rows(padRows(true, 0, 100), heights);
    const auto middle = rows.middle();
    const int base = rows.baseHeight();
    ASSERT_GT(base, 0);
    EXPECT_EQ(middle.half, 160);
    // Offset 260 over rows of 40 is row 6, half way down.
    EXPECT_EQ(middle.row, (100 + 160) / base);
    EXPECT_DOUBLE_EQ(middle.fraction, static_cast<double>((100 + 160) % base) / base);
    EXPECT_EQ(rows.scrollKeeping(middle), 100) << "at the same heights, the same scroll";
    heights.setZoom(2.0f);
    const RowLayout grown(padRows(true, 0, 100), heights);
    // At double zoom that point lies at 6 * 80 + 40 = 520, so the scroll becomes about 360; one
    // pixel is allowed for rounding.
    const int scroll = grown.scrollKeeping(middle);
    const int point = grown.top(middle.row) + static_cast<int>(middle.fraction * grown.height(middle.row));
    EXPECT_LE(std::abs(scroll + middle.half - point), 1) << "the same point of the row in the middle";
    EXPECT_EQ(RowLayout({false, true, 0, {}, 0}, heights).middle().row, -1) << "no grid, no middle";
}
} // namespace ovra::test
