/*
 * Checks the arithmetic behind dragging a selection in the waveform: finding the edge under the
 * pointer, working out the new range, and moving its edges to zero crossings. The functions share
 * no state and take frame positions as plain numbers, so tables of inputs and results cover them.
 * Ranges that come out reversed, empty or outside the sample are brought back to a usable one, and
 * an empty sample must be harmless in each of the three.
 */
#include "padedit/SelectionRanges.h"

#include <gtest/gtest.h>

using ovra::SelectionSpan;

// Distances are measured in pixels. With 1000 frames across 1000 pixels a frame is one pixel wide:
// at x 501 the end at 503 is 2 away and the start at 490 is 11 away, so the end is taken.
TEST(HitTestSelectionEdge, TakesTheStartOnATieAndTheEndOnlyWhenNearer)
{
    struct Case
    {
        const char* what;
        int64_t viewStart, viewEnd;
        int width;
        int64_t start, end;
        int tolerance;
        double x;
        int edge;
    };
    // In the row with the view 0..500, frame 500 would sit at pixel 1000, one pixel from x 999. It
    // is still not hit, because the end of the view is exclusive.
    const Case cases[] = {
        {"both 3 px away, tolerance 4", 0, 1000, 1000, 497, 503, 4, 500.0, ovra::selectionStartEdge},
        {"the end nearer", 0, 1000, 1000, 490, 503, 12, 501.0, ovra::selectionEndEdge},
        {"the start nearer", 0, 1000, 1000, 499, 510, 12, 501.0, ovra::selectionStartEdge},
        {"out of reach", 0, 1000, 1000, 100, 900, 12, 500.0, ovra::selectionNoEdge},
        {"an end outside the view", 0, 500, 1000, 100, 500, 12, 999.0, ovra::selectionNoEdge},
        {"negative tolerance is 0", 0, 1000, 1000, 100, 900, -3, 100.0, ovra::selectionStartEdge},
        {"no width", 0, 1000, 0, 100, 900, 12, 100.0, ovra::selectionNoEdge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::hitTestSelectionEdge(1000, c.viewStart, c.viewEnd, c.width, c.start, c.end, c.tolerance, c.x),
                  c.edge)
            << c.what;
    EXPECT_EQ(ovra::hitTestSelectionEdge(0, 0, 0, 1000, 0, 0, 12, 0.0), ovra::selectionNoEdge);
}

// Mode 1 moves the start and stops one frame before the end (250 becomes 199); mode 2 moves the
// end and stops one after the start (80 becomes 101). Mode 3 takes two points in either order.
// Mode 4 moves the whole range and keeps its width, so at the right it stops at {899, 999}. An
// unknown mode returns the old range.
TEST(ResolveSelectionRange, EachModeKeepsTheRangeInsideTheSample)
{
    struct Case
    {
        int mode;
        int64_t a, b, start, end, length;
        SelectionSpan range;
    };
    // The largest position is length - 1, so 5000 becomes 999. With a length of 0 or 1 there is no
    // room for two different positions and the result is {0, 0}.
    const Case cases[] = {
        {1, 50, 0, 100, 200, 1000, {50, 200}},   {1, 250, 0, 100, 200, 1000, {199, 200}},
        {1, -5, 0, 100, 200, 1000, {0, 200}},    {2, 300, 0, 100, 200, 1000, {100, 300}},
        {2, 80, 0, 100, 200, 1000, {100, 101}},  {2, 5000, 0, 100, 200, 1000, {100, 999}},
        {3, 700, 300, 0, 0, 1000, {300, 700}},   {3, 0, 0, 0, 0, 1000, {0, 1}},
        {3, 999, 999, 0, 0, 1000, {998, 999}},   {3, -20, 2000, 0, 0, 1000, {0, 999}},
        {4, 950, 100, 100, 200, 1000, {899, 999}}, {4, 0, 300, 100, 200, 1000, {0, 100}},
        {9, 1, 2, 100, 200, 1000, {100, 200}},   {3, 5, 6, 0, 0, 0, {0, 0}},
        {3, 0, 0, 0, 0, 1, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::resolveSelectionRange(c.mode, c.a, c.b, c.start, c.end, c.length), c.range)
            << "mode " << c.mode << " a " << c.a << " b " << c.b;
}

TEST(SnapSelectionToZeroCrossings, MovesTheNamedEdges)
{
    juce::AudioBuffer<float> buffer(1, 1000);
    // A square wave that changes sign at each multiple of 100, so the crossings are known exactly.
    for (int i = 0; i < 1000; ++i)
        buffer.setSample(0, i, (i / 100) % 2 == 0 ? 0.5f : -0.5f);
    EXPECT_EQ(ovra::snapSelectionToZeroCrossings(buffer, 3, 130, 370, 1000, 26040.0), (SelectionSpan{100, 400}));
    EXPECT_EQ(ovra::snapSelectionToZeroCrossings(buffer, 1, 130, 370, 1000, 26040.0), (SelectionSpan{100, 370}));
    EXPECT_EQ(ovra::snapSelectionToZeroCrossings(buffer, 2, 130, 370, 1000, 26040.0), (SelectionSpan{130, 400}));
    // Both edges find the crossing at 100, and the end is pushed on to 101 so that the range is
    // not empty. In the next check the start goes to 200, beyond the fixed end of 120, and is held
    // at 119.
    EXPECT_EQ(ovra::snapSelectionToZeroCrossings(buffer, 3, 110, 140, 1000, 26040.0), (SelectionSpan{100, 101}));
    EXPECT_EQ(ovra::snapSelectionToZeroCrossings(buffer, 1, 180, 120, 1000, 26040.0), (SelectionSpan{119, 120}));
    // 151 samples at 26040 Hz: 540 finds 500, 40 away, before 600, 60 away.
    EXPECT_EQ(ovra::snapSelectionToZeroCrossings(buffer, 1, 540, 900, 1000, 26040.0).first, 500);
    // Without samples to search, both edges stay where they were.
    EXPECT_EQ(ovra::snapSelectionToZeroCrossings(juce::AudioBuffer<float>(1, 0), 3, 130, 370, 1000, 26040.0),
              (SelectionSpan{130, 370}));
}
