/*
 * Checks the drum grid's geometry as plain calculations, with no component, sequencer or shared
 * state. The functions turn ticks, pitches, tempos and sizes into steps, lanes, pixels and sample
 * ranges and back. Much of the checking concerns the borders: values out of range, zero
 * resolutions, NaN, infinity and products too large for 32 bits. The expected numbers can be
 * worked out by hand from the arguments.
 */
#include "ui/drumgrid/DrumGridGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace ovra::ui::drumgrid
{
namespace
{
TEST(DrumGridGeometry, DivisionStepsAtTheDefaultResolutionsAndHiResWithoutAGridResolution)
{
    const int expected[] = {960, 480, 320, 240, 160, 120, 80, 40};
    for (int i = 0; i < divisionCount; ++i)
        EXPECT_EQ(divisionStep(i, 960, 24), expected[i]) << divisionLabel(i);
    // The finest division is 960 / 24 = 40 ticks. Without a grid resolution, with an index past
    // the table or with no ticks to the quarter, the step is 1, so callers never divide by zero.
    EXPECT_EQ(divisionStep(7, 960, 0), 1);
    EXPECT_EQ(divisionStep(8, 960, 24), 1);
    EXPECT_EQ(divisionStep(3, 0, 24), 1);
    EXPECT_STREQ(divisionLabel(8), "?");
}

TEST(DrumGridGeometry, QuantizeValuesPickDivisions)
{
    // The values 2, 5 and 9 lie two above their divisions 0, 3 and 7. Beyond them 1 is held to 0
    // and 40 to 7, whereas 0 and negative values give division 3.
    const std::pair<int, int> cases[] = {{0, 3}, {1, 0}, {2, 0}, {5, 3}, {9, 7}, {-4, 3}, {40, 7}};
    for (const auto& [quantize, division] : cases)
        EXPECT_EQ(divisionForQuantize(quantize), division) << quantize;
}

TEST(DrumGridGeometry, PitchOffsetsLandOnTheirLanesWithinTheKeyboard)
{
    // The lane is 48 minus the pitch, kept within 0 to 87: 49 would give -1 and becomes 0, -40
    // would give 88 and becomes 87. Halves round the pitch away from zero before the subtraction,
    // so 0.5 gives 47 and -0.5 gives 49.
    const std::pair<double, int> cases[] = {{0.0, 48}, {49.0, 0}, {60.0, 0}, {-40.0, 87}, {-39.0, 87}, {1.0, 47},
                                            {-1.0, 49}, {0.5, 47}, {-0.5, 49}};
    for (const auto& [pitch, lane] : cases)
        EXPECT_EQ(laneOfPitch(pitch), lane) << pitch;
    EXPECT_EQ(laneOfPitch(std::numeric_limits<double>::quiet_NaN()), rootLane);
    // Lane 46 is two semitones above the root lane; taking off the 2.0 passed in leaves an offset
    // of 0.
    EXPECT_FLOAT_EQ(pitchOffsetForLane(46, 2.0), 0.0f);
}

TEST(DrumGridGeometry, Sp1200PadsPlaySixteenLanesMovedByTheirPitch)
{
    // Unpitched, the range is lanes 41 to 56. Pitch 12 shifts it to 29 to 44, cut off at lane 33;
    // -12 shifts it to 53 to 68, cut off at 64. The shift itself stops at 16, so 20 ends at lane
    // 40 and not 36. Infinity counts as no pitch.
    const std::tuple<double, int, int> cases[] = {{0.0, 41, 56}, {12.0, 33, 44}, {-12.0, 53, 64}, {20.0, 33, 40},
                                                  {-20.0, 57, 64}, {std::numeric_limits<double>::infinity(), 41, 56}};
    for (const auto& [pitch, lo, hi] : cases)
    {
        const auto range = sp1200PlayableLanes(pitch);
        EXPECT_EQ(range.lo, lo) << pitch;
        EXPECT_EQ(range.hi, hi) << pitch;
    }
}

TEST(DrumGridGeometry, RowButtonsGrowWithTheRowAndGainLampsWhenTall)
{
    EXPECT_FALSE(rowButtonSize(6).has_value());
    const auto small = rowButtonSize(20);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->side, 14);
    EXPECT_EQ(small->lamp, 0);
    const auto tall = rowButtonSize(30);
    ASSERT_TRUE(tall.has_value());
    EXPECT_EQ(tall->side, 17);
    EXPECT_EQ(tall->lamp, 5);
    // The block is one pixel more than the button and its lamp together: 17 + 5 + 1.
    EXPECT_EQ(tall->block, 23);
}

TEST(DrumGridGeometry, TheLongestSegmentMapsOntoTheWidestTimelineWithoutOverflow)
{
    // 99 bars of "32/1" at 65536 ticks to the quarter, zoomed 128 times on a wide grid: the products
    // of the mapping pass 32 bits by far.
    const int64_t bar = 32LL * (4LL * 65536 / 1);
    const int64_t length = 99 * bar;
    const auto axis = TimeAxis::make(200, 1606, 128.0, 0, length);
    // Of the 1606 pixels 1600 are left for the timeline, which makes 204,800 at this zoom.
    // Multiplied by the 830,472,192 ticks of the segment, that needs 64 bits.
    ASSERT_EQ(axis.timelineWidth, 1600LL * 128);
    const auto right = static_cast<double>(axis.gridX + timeAxisInset + axis.timelineWidth);
    EXPECT_EQ(axis.tickAt(right), length);
    EXPECT_EQ(axis.tickAt(static_cast<double>(axis.gridX + timeAxisInset)), 0);
    EXPECT_NEAR(axis.xOf(length), right, 1e-6);
    // A note ending at the loader's limits (gate 2^30 - 1 from near the end) still has a finite x.
    EXPECT_TRUE(std::isfinite(axis.xOf(length - 1 + (1LL << 30) - 1)));
    // Scrolled to the end.
    const auto scrolled = TimeAxis::make(200, 1606, 128.0, axis.maxScroll(), length);
    // At the greatest scroll the right edge of the view is the end of the segment, so no tick is
    // out of reach.
    EXPECT_EQ(scrolled.tickAt(static_cast<double>(200 + 1606)), length);
    // The 380,160-tick segment of 99 bars of 4/4 at 960 at the same zoom.
    const auto common = TimeAxis::make(0, 1606, 128.0, 0, 380160);
    EXPECT_EQ(common.tickAt(static_cast<double>(timeAxisInset + common.timelineWidth)), 380160);
    EXPECT_EQ(common.tickAt(static_cast<double>(timeAxisInset + common.timelineWidth / 2)), 190080);
}

TEST(DrumGridGeometry, ThePlayheadStaysInsideTheSegmentForAnyPosition)
{
    const int64_t length = 7680;
    EXPECT_EQ(playheadTick(0.0, 960, length), 0);
    EXPECT_EQ(playheadTick(1.5, 960, length), 1440);
    // Positions before the start wrap round from the end: -240 ticks becomes 7440, where a plain
    // remainder would stay negative.
    EXPECT_EQ(playheadTick(-0.25, 960, length), length - 240);
    for (const double quarters : {3.0e6, 2.3e6, 1.0e12, -3.0e6})
    {
        const auto tick = playheadTick(quarters, 65536, length);
        EXPECT_GE(tick, 0) << quarters;
        EXPECT_LT(tick, length) << quarters;
    }
    // 3,000,000 quarters are 2,880,000,000 ticks, more than a signed 32-bit number holds, and
    // exactly 375,000 times the length, so the playhead is at 0.
    EXPECT_EQ(playheadTick(3.0e6, 960, length), static_cast<int64_t>(3.0e6 * 960) % length);
    // A result of -1 means there is no tick to show: the position is not finite or the segment has
    // no length to wrap by.
    EXPECT_EQ(playheadTick(std::numeric_limits<double>::quiet_NaN(), 960, length), -1);
    EXPECT_EQ(playheadTick(std::numeric_limits<double>::infinity(), 960, length), -1);
    EXPECT_EQ(playheadTick(1.0, 960, 0), -1);
}

TEST(DrumGridGeometry, SnappingStaysInsideTheSegment)
{
    // The end is not a tick of the segment, so it falls into the last cell, 7440.
    EXPECT_EQ(snapFloor(7680, 7680, 240), 7440);
    EXPECT_EQ(snapFloor(-5, 7680, 240), 0);
    EXPECT_EQ(snapFloor(250, 7680, 240), 240);
    EXPECT_EQ(snapNearest(359, 7680, 240), 240);
    EXPECT_EQ(snapNearest(360, 7680, 240), 480);
    // The nearest grid line would be 7680, outside the segment, so the result is the last tick
    // instead of a line.
    EXPECT_EQ(snapNearest(7679, 7680, 240), 7679);
}

TEST(DrumGridGeometry, AGatedNoteShowsTheSamplesItPlays)
{
    // 120 BPM at 960 ticks to the quarter: 1920 ticks a second; a 480-tick gate at 26040 Hz plays
    // 6510 samples.
    NoteSampleRequest request;
    request.gated = true;
    request.gateTicks = 480;
    request.ticksPerSecond = 1920.0;
    request.sampleRate = 26040.0;
    request.noteWidth = 40.0;
    request.sampleLength = 26040;
    auto window = noteSampleWindow(request);
    ASSERT_TRUE(window.valid);
    EXPECT_EQ(window.first, 0);
    EXPECT_EQ(window.end, 6510);
    EXPECT_EQ(window.pixelCount, 40);

    // The sample is half as long as the gate, so the wave fills 20 of the 40 pixels. The request
    // is reused: later checks keep the fields set before.
    request.sampleLength = 3255;
    window = noteSampleWindow(request);
    ASSERT_TRUE(window.valid);
    EXPECT_EQ(window.end, 3255);
    EXPECT_EQ(window.pixelCount, 20);

    request.ticksPerSecond = 0.0;
    EXPECT_FALSE(noteSampleWindow(request).valid);
}

TEST(DrumGridGeometry, AnUngatedNoteShowsItsRangeAndOnlyItsVisiblePart)
{
    NoteSampleRequest request;
    request.sampleLength = 10000;
    request.start = 0.25;
    request.end = 0.75;
    request.noteWidth = 16.0;
    auto window = noteSampleWindow(request);
    ASSERT_TRUE(window.valid);
    EXPECT_EQ(window.first, 2500);
    EXPECT_EQ(window.end, 7500);
    EXPECT_EQ(window.pixelCount, 16);

    // The range of 5000 samples over 16 pixels is 312.5 a pixel. Cutting 4 pixels skips 1250
    // samples, 2500 + 1250 = 3750, and the drawing starts 4 pixels in.
    request.leftCut = 4.0;
    request.visibleWidth = 12.0;
    window = noteSampleWindow(request);
    ASSERT_TRUE(window.valid);
    EXPECT_EQ(window.first, 3750);
    EXPECT_EQ(window.pixelCount, 12);
    EXPECT_EQ(window.xOffset, 4);

    // A start past the end, 0.8 against 0.75, leaves nothing to draw.
    request.start = 0.8;
    EXPECT_FALSE(noteSampleWindow(request).valid);
}

TEST(DrumGridGeometry, PadLabels)
{
    // Eight pads make a bank, so pad 9 is the second of bank B. Numbers outside 0 to 31 give
    // dashes.
    EXPECT_STREQ(padLabelText(0), "A1");
    EXPECT_STREQ(padLabelText(9), "B2");
    EXPECT_STREQ(padLabelText(31), "D8");
    EXPECT_STREQ(padLabelText(32), "--");
    EXPECT_STREQ(padLabelText(-1), "--");
}

TEST(DrumGridGeometry, ASegmentsTicksAndTheTicksOfASecond)
{
    struct Length
    {
        int bars;
        int64_t ticksPerBar;
        int64_t ticks;
    };
    // Bars are kept within 0 and 99: -3 gives no ticks, and 120 bars count as 99.
    const Length lengths[] = {
        {1, 3840, 3840}, {4, 3840, 15360}, {0, 3840, 0}, {-3, 3840, 0}, {99, 262144, 99 * 262144LL}, {120, 960, 99 * 960},
    };
    for (const auto& c : lengths)
        EXPECT_EQ(segmentTicks(c.bars, c.ticksPerBar), c.ticks) << c.bars << " bars";

    // The rate is tempo / 60 times the resolution: 90 / 60 * 96 = 144. A tempo of zero or below
    // gives 0, a rate for which noteSampleWindow reports no valid window.
    const std::tuple<double, int, double> rates[] = {
        {120.0, 960, 1920.0}, {90.0, 96, 144.0}, {defaultTempo, 960, 1440.0}, {0.0, 960, 0.0}, {-60.0, 960, 0.0},
    };
    for (const auto& [tempo, ppq, perSecond] : rates)
        EXPECT_DOUBLE_EQ(ticksPerSecond(tempo, ppq), perSecond) << tempo << " bpm";
}

TEST(DrumGridGeometry, APlayingTickStaysBetweenAFifthAndFourFifthsOfTheView)
{
    // One tick is one pixel here and the view shows 1000 to 2000, so its middle runs from 1200 to
    // 1800. Tick 1100 is put back on the fifth, 1100 - 200 = 900, and 1900 on the four fifths,
    // 1900 - 800 = 1100. The result stays between 0 and 3000, the timeline less the view.
    TimeAxis axis;
    axis.viewWidth = 1000;
    axis.timelineWidth = 4000;
    axis.scroll = 1000;
    axis.length = 4000;
    const std::tuple<int64_t, int64_t, const char*> cases[] = {
        {1500, 1000, "inside the middle: the view stays"},
        {1200, 1000, "on the fifth"},
        {1100, 900, "before the fifth: the view follows back"},
        {1900, 1100, "past four fifths: the view follows on"},
        {100, 0, "no scroll before the start"},
        {3990, 3000, "none past the end"},
    };
    for (const auto& [tick, scroll, what] : cases)
        EXPECT_EQ(followScroll(axis, tick, 4000), scroll) << what;
}
} // namespace
} // namespace ovra::ui::drumgrid
