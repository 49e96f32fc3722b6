/*
 * Checks the height worked out for a row, first over a table of settings and then through what the
 * setters and getters report. Each table case takes a fresh RowHeights, so no factor, zoom or
 * minimum carries over to the next, and reads the height back for a grid 400 high.
 */
#include "ui/drumgrid/DrumGridRowHeights.h"

#include <gtest/gtest.h>

namespace ovra::test
{
using ui::drumgrid::RowHeights;

// Pad rows share a grid 400 high by eight, lanes by 25; a factor and the zoom scale a row, to
// the nearest pixel (half to even) and never below 8; a minimum holds the base up.
TEST(DrumGridRowHeights, ARowsHeightIsItsBaseScaledByItsFactorAndTheZoom)
{
    const struct
    {
        const char* name;
        bool lanes;
        int key;
        // Zero leaves the row at its base height and not scaled.
        float factor;
        float zoom;
        int minRow;
        int minLane;
        // Rounding comes after all the multiplying: 50 * 1.5 * 1.5 = 112.5 gives 112, and 16 *
        // 1.03125 = 16.5 gives 16.
        int height;
    } cases[] = {
        {"a pad row", false, 3, 0.0f, 1.0f, 0, 0, 50},
        {"a lane", true, 40, 0.0f, 1.0f, 0, 0, 16},
        {"a pad row twice as high", false, 3, 2.0f, 1.0f, 0, 0, 100},
        {"a lane zoomed by one and a half", true, 40, 0.0f, 1.5f, 0, 0, 24},
        {"factor and zoom together", false, 3, 1.5f, 1.5f, 0, 0, 112},
        {"half a pixel rounds to even", true, 40, 1.03125f, 1.0f, 0, 0, 16},
        {"never below eight", false, 3, 0.05f, 1.0f, 0, 0, 8},
        {"a pad row's minimum", false, 3, 0.0f, 1.0f, 70, 0, 70},
        {"a lane's minimum", true, 40, 0.0f, 1.0f, 0, 30, 30},
        {"a pad out of range keeps factor one", false, 32, 3.0f, 1.0f, 0, 0, 50},
    };
    for (const auto& c : cases)
    {
        RowHeights heights;
        heights.setMinimums(c.minRow, c.minLane);
        heights.setZoom(c.zoom);
        heights.setFactor(c.lanes, c.key, c.factor);
        EXPECT_EQ(heights.height(c.lanes, c.key, 400), c.height) << c.name;
        // Only a factor other than one makes a row scaled; zoom and minimums do not, and pad keys
        // end at 31.
        EXPECT_EQ(heights.scaled(c.lanes, c.key), c.factor > 0.0f && c.factor != 1.0f && (c.lanes || c.key < 32))
            << c.name;
    }
}

TEST(DrumGridRowHeights, FactorsAreOwnedPerPadAndPerLaneAndMinimumsTellWhenTheyChange)
{
    RowHeights heights;
    heights.setFactor(false, 5, 2.0f);
    EXPECT_FLOAT_EQ(heights.factor(false, 5), 2.0f);
    EXPECT_FLOAT_EQ(heights.factor(true, 5), 1.0f) << "lane 5 is not pad 5";
    EXPECT_FLOAT_EQ(heights.factor(false, 6), 1.0f);
    // A key below the range reads as zero, not as the neutral one.
    EXPECT_FLOAT_EQ(heights.factor(false, -1), 0.0f);
    EXPECT_FALSE(heights.hasMinimums());
    // Zero is already the starting value, so nothing changes and the answer is false.
    EXPECT_FALSE(heights.setMinimums(0, 0));
    EXPECT_TRUE(heights.setMinimums(20, 0));
    EXPECT_TRUE(heights.hasMinimums());
    EXPECT_FALSE(heights.setMinimums(20, 0));
}
} // namespace ovra::test
