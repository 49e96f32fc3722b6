/*
 * Checks how a progress strip divides its pixels among bars or steps, how much of it counts as
 * played, and how a song time is written. In a strip, code 0 is a gap and code 2 a played pixel,
 * so the widths are measured as runs between zeros.
 */
#include "frontpanel/ProgressStrip.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ovra::frontpanel;

namespace
{
// The pixel counts of the segments of a strip (runs of non-zero codes).
std::vector<int> segmentWidths(const std::vector<std::uint8_t>& strip)
{
    std::vector<int> widths;
    int run = 0;
    for (auto code : strip)
    {
        if (code == 0)
        {
            if (run > 0)
                widths.push_back(run);
            run = 0;
        }
        else
            ++run;
    }
    // The last segment has no gap after it, so its run is still open when the loop ends.
    if (run > 0)
        widths.push_back(run);
    return widths;
}
} // namespace

TEST(ProgressStrip, FourBarsShareThePixelsByLargestRemainder)
{
    const std::vector<long long> bars(4, 3840);             // 4/4 at 960 ticks per quarter
    // Three gaps leave 157 pixels, or 39.25 a bar; four times 39 is 156, and the pixel left over
    // goes to the first bar. The position lies 960 of 3840 ticks into bar 2, and a quarter of its
    // 39 pixels rounds to 10.
    const auto strip = buildProgressStrip(bars, 4800, 160); // 5.0 quarters
    ASSERT_EQ(strip.size(), 160u);
    EXPECT_EQ(segmentWidths(strip), (std::vector<int>{40, 39, 39, 39}));
    int played = 0;
    for (auto code : strip)
        played += code == 2 ? 1 : 0;
    EXPECT_EQ(played, 40 + 10) << "bar 1 whole, a quarter of bar 2";
    EXPECT_EQ(strip[40], 0) << "a gap after the first bar";
}

TEST(ProgressStrip, EdgeCases)
{
    EXPECT_TRUE(buildProgressStrip({0, 0}, 0, 160).empty());
    EXPECT_TRUE(buildProgressStrip({10, -1}, 0, 160).empty());
    const std::vector<long long> steps(40, 100);
    EXPECT_EQ(segmentWidths(buildProgressStrip(steps, -1, 160)), (std::vector<int>{160}))
        << "more than 32 steps make one undivided strip";
    for (auto code : buildProgressStrip({100, 100}, -1, 152))
        EXPECT_NE(code, 2) << "nothing is played before the start";

    // Each length fits in 64 bits, but the sum of the three is about one and a half times the
    // limit.
    const long long huge = std::numeric_limits<long long>::max() / 2;
    const auto wide = buildProgressStrip({huge, huge, huge}, huge, 160);
    ASSERT_EQ(wide.size(), 160u) << "lengths near the 64-bit limit neither overflow nor fail";
    EXPECT_EQ(segmentWidths(wide).size(), 3u);
}

TEST(ProgressStrip, SongClock)
{
    // Seconds are cut and not rounded, and the minutes may grow past two digits.
    EXPECT_EQ(formatMinutesSeconds(75.9), "01:15");
    EXPECT_EQ(formatMinutesSeconds(6000.0), "100:00");
    EXPECT_EQ(formatMinutesSeconds(-3.0), "00:00");
    EXPECT_EQ(formatMinutesSeconds(std::numeric_limits<double>::infinity()), "00:00");
}
