/*
 * Builds peak pyramids from small generated buffers and checks their levels, their lanes and the
 * columns read back from them. Each test calls build first and then reads the stored peaks through
 * level or asks getPeaks for a number of columns over a sample range. The column test compares
 * against a direct scan of the samples, so the expected values don't come from the pyramid itself.
 * The last test is separate: it drives the zoom of a view range, which needs no pyramid.
 */
#include "ui/kit/WaveformPeakPyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ovra::ui::WaveformPeakPyramid;
using ovra::ui::WaveformViewRange;
using Peak = WaveformPeakPyramid::Peak;

namespace
{
// Fills a repeatable sine, not a straight ramp. Channel 0 is positive, further channels are
// negated and shifted in phase by their index, so lanes that were mixed up would hold different
// peaks.
juce::AudioBuffer<float> rampBuffer(int channels, int samples)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, (c == 0 ? 1.0f : -1.0f) * std::sin(0.013f * static_cast<float>(i) + c));
    return buffer;
}

// The number of levels is asked once for the pyramid, not per lane, so a lane with fewer levels
// would show up as a wrong size in this list.
std::vector<size_t> levelSizes(const WaveformPeakPyramid& pyramid, int lane = 0)
{
    std::vector<size_t> sizes;
    for (int g = 0; g < pyramid.getNumLevels(); ++g)
        sizes.push_back(pyramid.level(lane, g).size());
    return sizes;
}

// The true minimum and maximum of the blocks of level g that a column over [a, b) touches.
Peak bruteForce(const juce::AudioBuffer<float>& buffer, int64_t a, int64_t b, int g)
{
    // A peak at level g covers 8 x 2^g samples: 8 at level 0 and 8192 at level 10.
    const int64_t block = int64_t{8} << g;
    const int64_t n = buffer.getNumSamples();
    // The start is rounded down and the end up to whole blocks, since a column can only read whole
    // peaks. With blocks of 8, the range 503 to 505 becomes 496 to 512; the end is then cut to the
    // buffer's length.
    int64_t from = (a / block) * block;
    int64_t to = std::min(((b + block - 1) / block) * block, n);
    // A column narrower than a sample can have a equal to b. If that lies on a block boundary, as
    // 504 to 504 does, rounding leaves nothing, and the block that starts there is read instead.
    if (to <= from)
        to = std::min(from + block, n);
    // The ends start out reversed so that the first sample read replaces both.
    Peak peak{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (int64_t i = from; i < to; ++i)
    {
        peak.min = std::min(peak.min, buffer.getSample(0, static_cast<int>(i)));
        peak.max = std::max(peak.max, buffer.getSample(0, static_cast<int>(i)));
    }
    return peak;
}
} // namespace

// Each level has half the peaks of the one below, rounded up, until one is left. 100 samples need
// 13 blocks of 8, the last only partly filled, then 7, 4, 2 and 1.
TEST(WaveformPeakPyramid, LevelsHalveUpToASinglePeak)
{
    struct Case
    {
        int samples;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {{1, {1}}, {8, {1}}, {9, {2, 1}}, {16, {2, 1}}, {100, {13, 7, 4, 2, 1}}, {17, {3, 2, 1}}};
    for (const auto& c : cases)
    {
        WaveformPeakPyramid pyramid;
        pyramid.build(rampBuffer(2, c.samples), WaveformPeakPyramid::SeparateLanes);
        EXPECT_EQ(pyramid.getNumSamples(), c.samples);
        ASSERT_EQ(pyramid.getNumLanes(), 2);
        EXPECT_EQ(levelSizes(pyramid, 0), c.sizes) << c.samples;
        EXPECT_EQ(levelSizes(pyramid, 1), c.sizes) << c.samples;
    }
}

// 100 samples make 12 full blocks and one of 4 samples. The zeros around each spike supply the
// other end of its peak, and the single peak of level 4 has to join the two spikes from different
// blocks.
TEST(WaveformPeakPyramid, TheLastBlockCoversOnlyWhatIsLeft)
{
    juce::AudioBuffer<float> buffer(1, 100);
    buffer.clear();
    buffer.setSample(0, 95, 0.9f); // block 11 (88..95)
    buffer.setSample(0, 99, -0.7f); // the short last block 96..99
    WaveformPeakPyramid pyramid;
    pyramid.build(buffer, WaveformPeakPyramid::LeftOnly);
    EXPECT_EQ(pyramid.level(0, 0)[11], (Peak{0.0f, 0.9f}));
    EXPECT_EQ(pyramid.level(0, 0)[12], (Peak{-0.7f, 0.0f}));
    EXPECT_EQ(pyramid.level(0, 4)[0], (Peak{-0.7f, 0.9f}));
}

TEST(WaveformPeakPyramid, ChannelModesChooseTheLanes)
{
    juce::AudioBuffer<float> stereo(2, 8);
    for (int i = 0; i < 8; ++i)
    {
        stereo.setSample(0, i, 0.5f);
        stereo.setSample(1, i, -0.25f);
    }
    struct Case
    {
        int mode;
        std::vector<Peak> lanes;
    };
    // The average of 0.5 and -0.25 is 0.125, taken per sample before the peaks. The unknown mode 7
    // gives the left channel alone.
    const Case cases[] = {{WaveformPeakPyramid::SeparateLanes, {{0.5f, 0.5f}, {-0.25f, -0.25f}}},
                          {WaveformPeakPyramid::Averaged, {{0.125f, 0.125f}}},
                          {WaveformPeakPyramid::LeftOnly, {{0.5f, 0.5f}}},
                          {WaveformPeakPyramid::RightOnly, {{-0.25f, -0.25f}}},
                          {7, {{0.5f, 0.5f}}}};
    for (const auto& c : cases)
    {
        WaveformPeakPyramid pyramid;
        pyramid.build(stereo, c.mode);
        ASSERT_EQ(pyramid.getNumLanes(), static_cast<int>(c.lanes.size())) << c.mode;
        for (size_t lane = 0; lane < c.lanes.size(); ++lane)
            EXPECT_EQ(pyramid.level(static_cast<int>(lane), 0)[0], c.lanes[lane]) << c.mode;
    }

    WaveformPeakPyramid mono;
    mono.build(rampBuffer(1, 64), WaveformPeakPyramid::SeparateLanes);
    EXPECT_EQ(mono.getNumLanes(), 1);
    std::vector<Peak> out;
    // The mono pyramid has no lane 1, yet asking for it still fills the requested 4 columns with
    // zero peaks, so a caller may draw them without checking the lane first.
    mono.getPeaks(1, 0, 64, 4, out);
    EXPECT_EQ(out, std::vector<Peak>(4, Peak{}));
}

TEST(WaveformPeakPyramid, EmptyInputsAndRequestsGiveZeroColumns)
{
    WaveformPeakPyramid pyramid;
    // Without channels the 100 samples don't count: the length reads 0 as well as the lanes.
    pyramid.build(juce::AudioBuffer<float>(0, 100), 0);
    EXPECT_EQ(pyramid.getNumLanes(), 0);
    EXPECT_EQ(pyramid.getNumSamples(), 0);
    pyramid.build(juce::AudioBuffer<float>(2, 0), 0);
    EXPECT_EQ(pyramid.getNumLanes(), 0);

    // The output gets the requested number of columns even when nothing has been built.
    std::vector<Peak> out;
    pyramid.getPeaks(0, 0, 100, 5, out);
    EXPECT_EQ(out, std::vector<Peak>(5, Peak{}));

    pyramid.build(rampBuffer(1, 100), 0);
    // An empty range and a range wholly past the end both give zero columns, although the pyramid
    // now holds sound.
    pyramid.getPeaks(0, 50, 50, 3, out);
    EXPECT_EQ(out, std::vector<Peak>(3, Peak{}));
    pyramid.getPeaks(0, 200, 300, 3, out);
    EXPECT_EQ(out, std::vector<Peak>(3, Peak{}));
    // Asking for no columns must also empty the vector, which still holds 3 from the call before.
    pyramid.getPeaks(0, 0, 100, 0, out);
    EXPECT_TRUE(out.empty());
    pyramid.clear();
    EXPECT_EQ(pyramid.getNumSamples(), 0);
    EXPECT_EQ(pyramid.getNumLanes(), 0);
}

TEST(WaveformPeakPyramid, NaNSamplesChangeNeitherEnd)
{
    juce::AudioBuffer<float> buffer(1, 8);
    for (int i = 0; i < 8; ++i)
        buffer.setSample(0, i, 0.1f * static_cast<float>(i));
    // The NaN replaces a middle value, so samples 0 and 7 still give the expected ends 0 and 0.7.
    // Comparisons with NaN are false, so the order of the arguments in a minimum or maximum
    // decides whether it gets in.
    buffer.setSample(0, 3, std::numeric_limits<float>::quiet_NaN());
    WaveformPeakPyramid pyramid;
    pyramid.build(buffer, 0);
    EXPECT_EQ(pyramid.level(0, 0)[0], (Peak{0.0f, 0.7f}));
}

TEST(WaveformPeakPyramid, ColumnsReadTheLevelThatSuitsTheirWidth)
{
    // 10 samples over 100 columns: level 0, columns repeat the block they fall in.
    const auto small = rampBuffer(1, 1000);
    WaveformPeakPyramid pyramid;
    pyramid.build(small, 0);
    std::vector<Peak> out;
    // Ten columns share each sample here. Columns 40 to 48 start and end at 504, a block boundary,
    // which is the case where the direct scan falls back to a whole block.
    pyramid.getPeaks(0, 500, 510, 100, out);
    for (int i = 0; i < 100; ++i)
    {
        const int64_t a = 500 + i * 10 / 100;
        const int64_t b = 500 + (i + 1) * 10 / 100;
        EXPECT_EQ(out[static_cast<size_t>(i)], bruteForce(small, a, b, 0)) << i;
    }

    // 1,000,000 samples over 100 columns: 10,000 per column, level floor(log2(1250)) = 10.
    const auto large = rampBuffer(1, 1'000'000);
    pyramid.build(large, 0);
    // A level 10 block is 8192 samples, so column 0 over 0 to 10,000 reads two blocks and may show
    // a peak from as far as 16,383. The scan widens its range in the same way.
    pyramid.getPeaks(0, 0, 1'000'000, 100, out);
    for (int i = 0; i < 100; ++i)
    {
        const int64_t a = int64_t{i} * 10'000;
        EXPECT_EQ(out[static_cast<size_t>(i)], bruteForce(large, a, a + 10'000, 10)) << i;
    }
}

TEST(WaveformPeakPyramid, LongSamplesPlaceTheirColumnsWithoutOverflow)
{
    // 2,200,000 samples over 1000 columns: i x span passes 2^31 from column 977 on. The
    // spike at 2,150,000 lies in column 977 and in the second block column 976 reads.
    juce::AudioBuffer<float> buffer(1, 2'200'000);
    buffer.clear();
    buffer.setSample(0, 2'150'000, 1.0f);
    WaveformPeakPyramid pyramid;
    pyramid.build(buffer, 0);
    std::vector<Peak> out;
    pyramid.getPeaks(0, 0, 2'200'000, 1000, out);
    std::vector<int> loud;
    for (int i = 0; i < 1000; ++i)
        if (out[static_cast<size_t>(i)].max > 0.5f)
            loud.push_back(i);
    // Column 976 ends at 2,149,400, but with blocks of 2048 its last one runs on to 2,150,400 and
    // so takes in the spike. A start that overflowed would lose the spike or place it elsewhere.
    EXPECT_EQ(loud, (std::vector<int>{976, 977}));
}

TEST(WaveformPeakPyramid, ReadsAllocateNothingOnceTheColumnsExist)
{
    WaveformPeakPyramid pyramid;
    pyramid.build(rampBuffer(2, 50'000), 0);
    std::vector<Peak> out;
    pyramid.getPeaks(0, 0, 50'000, 800, out);
    // The address of the first column shows whether the vector was reallocated. The later reads
    // change the lane, the range and the level and ask for as many columns or fewer, so the
    // existing storage has to do.
    const auto* storage = out.data();
    pyramid.getPeaks(1, 100, 40'000, 800, out);
    pyramid.getPeaks(0, 0, 20, 400, out);
    EXPECT_EQ(out.data(), storage);
}

TEST(ZoomViewRange, ZoomsAroundTheCentreInsideTheSample)
{
    struct Case
    {
        WaveformViewRange before;
        double factor;
        WaveformViewRange after;
    };
    // Each range is total, start, end. Zooming 400 to 600 by 0.8 keeps the centre 500 and makes
    // the length 160, hence 420 to 580. For 0 to 10 the minimum of 16 around the centre 5 would
    // start at -3, so the window is shifted to 0 to 16 instead of being cut.
    const Case cases[] = {
        {{1000, 400, 600}, 0.8, {1000, 420, 580}},
        {{1000, 400, 600}, 1.25, {1000, 375, 625}},
        {{1000, 100, 110}, 0.5, {1000, 97, 113}},  // at least 16 samples, centred
        {{10, 2, 8}, 0.5, {10, 0, 10}},            // shorter than 16: the whole sample
        {{1000, 0, 10}, 0.5, {1000, 0, 16}},       // pushed inside the sample
        {{1000, 0, 1000}, 2.0, {1000, 0, 1000}},   // already whole
        {{1000, 990, 1000}, 1.0, {1000, 984, 1000}},
        {{1000, 400, 600}, 0.0, {1000, 400, 600}}, // refused factor
        {{0, 0, 0}, 0.8, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // The zoom changes its argument in place, so it works on a copy and the message can still
        // print the range before it.
        auto view = c.before;
        ovra::ui::zoomViewRange(view, c.factor);
        EXPECT_EQ(view, c.after) << c.before.start << ".." << c.before.end << " x " << c.factor;
    }
}
