/*
 * Checks the arithmetic behind regions on the waveform: which edge or body lies under a pointer,
 * how a pair of positions becomes a valid range, and how a range moves to nearby zero crossings.
 * The functions are called directly with tables of cases, without a component. Snapping runs on
 * synthetic buffers whose sign changes sit at known samples, so the expected edges can be worked
 * out by hand. The search radius is checked on its own and then through its effect on a snap.
 */
#include "ui/waveform/RegionRanges.h"

#include "padedit/SelectionRanges.h"

#include <gtest/gtest.h>

using ovra::ui::waveform::RegionHit;
using ovra::ui::waveform::SampleRange;
using ovra::ui::waveform::ViewRange;

namespace
{
// Sign flips every 100 samples: the zero crossings (the later sample of each pair) are at 100,
// 200, 300 ...
juce::AudioBuffer<float> squareEveryHundred(int samples = 1000)
{
    // The integer division makes blocks: samples 0 to 99 are +0.5, 100 to 199 are -0.5, and so on.
    juce::AudioBuffer<float> buffer(1, samples);
    for (int i = 0; i < samples; ++i)
        buffer.setSample(0, i, (i / 100) % 2 == 0 ? 0.5f : -0.5f);
    return buffer;
}
} // namespace

TEST(HitTestRegion, NearestEdgeFirstThenTheLatestEnclosingBody)
{
    // The whole sound of 1000 samples over a width of 1000 pixels: one pixel per sample, so x can
    // be read as a sample position.
    const ViewRange view{1000, 0, 1000};
    const std::vector<SampleRange> touching{{100, 200}, {200, 300}};
    const std::vector<SampleRange> apart{{100, 200}, {210, 300}};
    const std::vector<SampleRange> nested{{100, 400}, {200, 300}};
    const std::vector<SampleRange> toTheViewEnd{{100, 500}};
    struct Case
    {
        const char* what;
        ViewRange view;
        int width;
        const std::vector<SampleRange>* regions;
        int tolerance;
        double x;
        RegionHit hit;
    };
    // Two rows worked through: x 207 is 7 from the end at 200 and 3 from the start at 210, both
    // within 12, so the start of region 1 wins. In the view [0, 500) a sample takes two pixels, so
    // the end at 500 would fall on x 1000, one pixel from 999, yet the hit is the body.
    const Case cases[] = {
        {"a shared boundary goes to the first region's end", view, 1000, &touching, 12, 200.0, {0, RegionHit::endEdge}},
        {"the nearer of two edges in reach", view, 1000, &apart, 12, 207.0, {1, RegionHit::startEdge}},
        {"inside, away from the edges", view, 1000, &apart, 12, 150.0, {0, RegionHit::body}},
        {"overlapping bodies: the latest", view, 1000, &nested, 12, 250.0, {1, RegionHit::body}},
        {"tolerance 0 on the pixel", view, 1000, &apart, 0, 100.0, {0, RegionHit::startEdge}},
        {"tolerance 0 beside it", view, 1000, &apart, 0, 100.5, {0, RegionHit::body}},
        {"a negative tolerance is 0", view, 1000, &apart, -5, 100.5, {0, RegionHit::body}},
        {"nothing under the pointer", view, 1000, &apart, 12, 600.0, {}},
        // The end at 500 lies outside the view [0, 500) even though its pixel is right here.
        {"an edge outside the view never counts", {1000, 0, 500}, 1000, &toTheViewEnd, 12, 999.0, {0, RegionHit::body}},
        {"an empty span: x 0 is the last body", {1000, 500, 500}, 1000, &apart, 12, 0.0, {1, RegionHit::body}},
        {"an empty span: elsewhere nothing", {1000, 500, 500}, 1000, &apart, 12, 3.0, {}},
        {"no width", view, 0, &apart, 12, 150.0, {}},
        {"no sample", {0, 0, 0}, 1000, &apart, 12, 150.0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::waveform::hitTestRegion(c.view, c.width, *c.regions, c.tolerance, c.x), c.hit) << c.what;
    // Without regions the result is a default RegionHit, the same as for a miss.
    EXPECT_EQ(ovra::ui::waveform::hitTestRegion(view, 1000, {}, 12, 150.0), RegionHit{});
}

TEST(ClampRegionRange, OrdersAndHoldsAtLeastOneSample)
{
    struct Case
    {
        int64_t a, b, length;
        SampleRange range;
    };
    // The end goes no further than the last index, length - 1: 99..120 of 100 becomes 98..99, with
    // the start pulled back to keep one sample. Reversed positions are swapped, and 5..5 grows to
    // 5..6. Lengths of 1 and 0 leave no room for that, so they give the empty range 0..0.
    const Case cases[] = {{5, 5, 100, {5, 6}},   {99, 120, 100, {98, 99}}, {-3, -1, 100, {0, 1}},
                          {10, 3, 100, {3, 10}}, {0, 0, 1, {0, 0}},        {4, 9, 0, {0, 0}},
                          {99, 99, 100, {98, 99}}};
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::waveform::clampRegionRange(c.a, c.b, c.length), c.range) << c.a << ", " << c.b << " of " << c.length;
}

TEST(SnapRangeToZeroCrossings, MovesTheEdgesTheModeNames)
{
    const auto buffer = squareEveryHundred();
    struct Case
    {
        int mode;
        int64_t start, end;
        SampleRange snapped;
    };
    // From 130 the crossing at 100 is nearer than 200, and from 370 the one at 400 is nearer than
    // 300. Moving keeps the length of 240, hence 100..340. In the second move 880 goes to 900, but
    // 900 + 110 would pass the last sample, 999, so the range becomes 889..999. A mode outside the
    // named ones leaves the range as it is.
    const Case cases[] = {
        {ovra::ui::waveform::snapBothEdges, 130, 370, {100, 400}},
        {ovra::ui::waveform::snapStartEdge, 130, 370, {100, 370}},
        {ovra::ui::waveform::snapEndEdge, 130, 370, {130, 400}},
        {ovra::ui::waveform::snapMoveKeepingLength, 130, 370, {100, 340}},
        {ovra::ui::waveform::snapMoveKeepingLength, 880, 990, {889, 999}}, // keeps its length, ends at the last sample
        {ovra::ui::waveform::snapBothEdges, 110, 140, {100, 101}},          // both to 100: one sample wide
        {ovra::ui::waveform::snapStartEdge, 180, 120, {119, 120}},          // the start moved past the end
        {7, 130, 370, {130, 370}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ovra::ui::waveform::snapRangeToZeroCrossings(buffer, c.mode, c.start, c.end, 1000, 26040.0),
                  c.snapped)
            << "mode " << c.mode << " " << c.start << ".." << c.end;

    // With no samples to search, or a length of 0, the range comes back untouched; it is not
    // reduced to 0..0 as clampRegionRange would do.
    EXPECT_EQ(ovra::ui::waveform::snapRangeToZeroCrossings(juce::AudioBuffer<float>(1, 0), 0, 130, 370, 1000, 26040.0),
              (SampleRange{130, 370}));
    EXPECT_EQ(ovra::ui::waveform::snapRangeToZeroCrossings(buffer, 0, 130, 370, 0, 26040.0), (SampleRange{130, 370}));
}

TEST(SnapRangeToZeroCrossings, SearchesAboutSixMilliseconds)
{
    // The radius grows with the rate: 256 samples at 44100 Hz correspond to 256 * 26040 / 44100 =
    // 151.2, so 151, at 26040 Hz. A rate of zero or less falls back to 256, and a tiny rate still
    // searches one sample.
    EXPECT_EQ(ovra::zeroCrossingSearchRadius(26040.0), 151);
    EXPECT_EQ(ovra::zeroCrossingSearchRadius(44100.0), 256);
    EXPECT_EQ(ovra::zeroCrossingSearchRadius(0.0), 256);
    EXPECT_EQ(ovra::zeroCrossingSearchRadius(-1.0), 256);
    EXPECT_EQ(ovra::zeroCrossingSearchRadius(10.0), 1);

    // A crossing 160 samples away is out of reach at 26040 Hz, in reach at 44100 Hz.
    const auto buffer = squareEveryHundred();
    // Two crossings are in reach of 540; 500 is 40 away and 600 is 60 away, so 500 is taken.
    EXPECT_EQ(ovra::ui::waveform::snapRangeToZeroCrossings(buffer, ovra::ui::waveform::snapStartEdge, 540, 900, 1000, 26040.0).start, 500);
    juce::AudioBuffer<float> sparse(1, 1000);
    for (int i = 0; i < 1000; ++i)
        sparse.setSample(0, i, i < 700 ? 0.5f : -0.5f);
    EXPECT_EQ(ovra::ui::waveform::snapRangeToZeroCrossings(sparse, ovra::ui::waveform::snapStartEdge, 540, 900, 1000, 26040.0).start, 540);
    EXPECT_EQ(ovra::ui::waveform::snapRangeToZeroCrossings(sparse, ovra::ui::waveform::snapStartEdge, 540, 900, 1000, 44100.0).start, 700);
}
