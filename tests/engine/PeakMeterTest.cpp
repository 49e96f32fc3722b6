/*
 * Feeds hand-built buffers to a peak meter and reads back its left, right and mid peaks and its
 * clip flag. An update names a first sample and a count, and can only raise the peaks, which stay
 * until they are cleared; most checks therefore start with a new meter. The short cases pin down
 * the rules for bad values and odd spans. The long ones move a peak or a bad value through every
 * position, or compare the meter with a plain loop.
 */
#include "engine/PeakMeter.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Both lists must have the same length: the buffer is sized from the left one and JUCE does not
// clear it, so a shorter right list would leave samples undefined and a longer one would write
// past the end.
juce::AudioBuffer<float> stereo(std::initializer_list<float> left, std::initializer_list<float> right)
{
    juce::AudioBuffer<float> b(2, int(left.size()));
    int i = 0;
    for (float v : left)
        b.setSample(0, i++, v);
    i = 0;
    for (float v : right)
        b.setSample(1, i++, v);
    return b;
}
} // namespace

TEST(PeakMeter, StereoSpanGivesLeftRightAndMidPeaks)
{
    ovra::PeakMeter meter;
    // The loudest samples cancel in the mid: (-0.6 + 0.6) / 2 = 0. The mid peak must come from the
    // sums sample by sample, since the two channel peaks alone would give 0.6.
    auto b = stereo({0.2f, -0.6f, 0.1f}, {0.4f, 0.6f, -0.3f});
    meter.update(b, 0, 3);
    EXPECT_FLOAT_EQ(meter.leftPeak, 0.6f);
    EXPECT_FLOAT_EQ(meter.rightPeak, 0.6f);
    EXPECT_FLOAT_EQ(meter.monoPeak, 0.3f); // (0.2 + 0.4) / 2
    EXPECT_FALSE(meter.clip);
}

TEST(PeakMeter, MonoSpanFeedsAllThreePeaks)
{
    ovra::PeakMeter meter;
    juce::AudioBuffer<float> b(1, 4);
    // The samples run 0, -0.1, -0.2, -0.3, so the peak of 0.3 comes from a negative value.
    for (int i = 0; i < 4; ++i)
        b.setSample(0, i, -0.1f * float(i));
    meter.update(b, 0, 4);
    EXPECT_FLOAT_EQ(meter.leftPeak, 0.3f);
    EXPECT_FLOAT_EQ(meter.rightPeak, 0.3f);
    EXPECT_FLOAT_EQ(meter.monoPeak, 0.3f);
}

TEST(PeakMeter, PeaksOnlyRiseAndClipLatches)
{
    ovra::PeakMeter meter;
    // A sample of exactly 1.0 is enough to set the clip flag.
    auto loud = stereo({1.0f}, {0.0f});
    auto quiet = stereo({0.1f}, {0.1f});
    meter.update(loud, 0, 1);
    meter.update(quiet, 0, 1);
    EXPECT_FLOAT_EQ(meter.leftPeak, 1.0f);
    EXPECT_FLOAT_EQ(meter.rightPeak, 0.1f);
    EXPECT_TRUE(meter.clip);
    meter.clear();
    EXPECT_FLOAT_EQ(meter.leftPeak, 0.0f);
    EXPECT_FALSE(meter.clip);
}

TEST(PeakMeter, UnusableSpansLeaveThePeaksAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto good = stereo({0.5f, 0.5f}, {0.5f, 0.5f});
    // The finite 0.9 beside the NaN must not count either, or the left peak would rise from 0.25
    // to 0.9; nor may 2e6 set the clip flag.
    auto bad = stereo({nan, 0.9f}, {inf, 2e6f});
    // In turn: bad values, a negative start, a count of zero, a start just past the two samples,
    // and a start further out.
    const struct
    {
        const juce::AudioBuffer<float>* buffer;
        int first;
        int count;
    } cases[] = {{&bad, 0, 2}, {&good, -1, 2}, {&good, 0, 0}, {&good, 2, 1}, {&good, 5, 1}};
    for (const auto& c : cases)
    {
        ovra::PeakMeter meter;
        // 0.25 lies below the good buffer's 0.5 and above zero, so both a wrongly read span and a
        // reset would show.
        meter.leftPeak = 0.25f;
        meter.rightPeak = 0.25f;
        meter.monoPeak = 0.25f;
        meter.update(*c.buffer, c.first, c.count);
        EXPECT_FLOAT_EQ(meter.leftPeak, 0.25f) << c.first << " " << c.count;
        EXPECT_FLOAT_EQ(meter.rightPeak, 0.25f);
        EXPECT_FLOAT_EQ(meter.monoPeak, 0.25f);
        EXPECT_FALSE(meter.clip);
    }
}

TEST(PeakMeter, SpanIsCutAtTheBufferEnd)
{
    ovra::PeakMeter meter;
    auto b = stereo({0.1f, 0.2f, 0.7f}, {0.0f, 0.0f, 0.0f});
    // Only samples 1 and 2 exist from here on, so the count of 100 is cut to two.
    meter.update(b, 1, 100);
    EXPECT_FLOAT_EQ(meter.leftPeak, 0.7f);
    ovra::PeakMeter first;
    // The count ends the span before the 0.7 at index 2.
    first.update(b, 0, 2);
    EXPECT_FLOAT_EQ(first.leftPeak, 0.2f);
}

TEST(PeakMeter, UpdatesAllocateNothing)
{
    ovra::PeakMeter meter;
    juce::AudioBuffer<float> b(2, 512);
    b.clear();
    int64_t count = 0;
    {
        ovra::test::AllocationCounter allocations;
        // The start runs through the whole buffer, so the span is cut to every length from 512
        // down to 1.
        for (int i = 0; i < 50000; ++i)
            meter.update(b, i % 512, 512);
        // Read before the EXPECT, so that nothing gtest allocates is counted.
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
}

TEST(PeakMeter, LongSpansFindThePeakAndTheBadValueAnywhere)
{
    // Spans long enough for the meter's wide loop, with the peak or a NaN placed at every
    // position, so that the wide part and the leftover samples are both covered.
    constexpr int length = 37;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int channels = 1; channels <= 2; ++channels)
        for (int at = 0; at < length; ++at)
        {
            juce::AudioBuffer<float> b(channels, length);
            // The background repeats every three samples and reaches 0.1 on the left and -0.2 on
            // the right, well below the 0.75 placed next.
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    b.setSample(ch, i, (ch == 0 ? 0.1f : -0.2f) * float((i % 3) + 1) / 3.0f);
            b.setSample(0, at, -0.75f);

            ovra::PeakMeter meter;
            meter.update(b, 0, length);
            EXPECT_FLOAT_EQ(meter.leftPeak, 0.75f) << channels << " channels, peak at " << at;
            if (channels == 2)
            {
                EXPECT_FLOAT_EQ(meter.rightPeak, 0.2f);
                // (-0.75 - 0.2 * (at % 3 + 1) / 3) / 2 at the peak's own sample is the mid's peak.
                EXPECT_FLOAT_EQ(meter.monoPeak, (0.75f + 0.2f * float((at % 3) + 1) / 3.0f) * 0.5f);
            }

            // With one channel the NaN overwrites the peak itself; with two it goes to the right,
            // and reaches the mid through the sum.
            b.setSample(channels - 1, at, nan);
            ovra::PeakMeter spoilt;
            spoilt.update(b, 0, length);
            EXPECT_FLOAT_EQ(spoilt.monoPeak, 0.0f) << channels << " channels, NaN at " << at;
            if (channels == 1)
            {
                EXPECT_FLOAT_EQ(spoilt.leftPeak, 0.0f);
            }
            else
            {
                EXPECT_FLOAT_EQ(spoilt.rightPeak, 0.0f);
                EXPECT_FLOAT_EQ(spoilt.leftPeak, 0.75f) << "a NaN on the right leaves the left peak";
            }
        }
}

// Infinities of opposite sign on the two channels: each channel's peak is unusable, and so is
// the mid (their sum is NaN); a finite channel beside an infinity keeps its peak.
TEST(PeakMeter, InfinitiesSpoilTheirOwnSignalsOnly)
{
    const float inf = std::numeric_limits<float>::infinity();
    // In ten samples, 8 and 9 are those left over after whole groups of four or eight.
    for (int at : {0, 5, 8, 9})
    {
        juce::AudioBuffer<float> b(2, 10);
        for (int i = 0; i < 10; ++i)
        {
            b.setSample(0, i, 0.3f);
            b.setSample(1, i, -0.1f);
        }
        b.setSample(0, at, inf);
        ovra::PeakMeter one;
        one.update(b, 0, 10);
        EXPECT_FLOAT_EQ(one.leftPeak, 0.0f) << at;
        EXPECT_FLOAT_EQ(one.rightPeak, 0.1f) << at;
        EXPECT_FLOAT_EQ(one.monoPeak, 0.0f) << at;

        b.setSample(1, at, -inf);
        // A new meter is needed: the first already holds a right peak of 0.1, which an update
        // would not lower.
        ovra::PeakMeter both;
        both.update(b, 0, 10);
        EXPECT_FLOAT_EQ(both.leftPeak, 0.0f) << at;
        EXPECT_FLOAT_EQ(both.rightPeak, 0.0f) << at;
        EXPECT_FLOAT_EQ(both.monoPeak, 0.0f) << at;
    }
}

// Spans of every length up to 67 with random samples, some of them so small that their halved
// sum rounds: left, right and mid peaks exactly as a plain loop over the samples finds them.
TEST(PeakMeter, StereoPeaksAreExactlyThoseOfAPlainLoop)
{
    // A fixed seed gives the same samples on each run, so a failure repeats.
    uint32_t state = 4242u;
    const auto next = [&]
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result lies from -0.5 up to, but not
        // including, 0.5.
        return static_cast<float>(state >> 8) / 16777216.0f - 0.5f;
    };
    for (int length = 1; length <= 67; ++length)
        for (const float scale : {1.0f, 3.0e-39f, 1.0e-44f})
        {
            juce::AudioBuffer<float> b(2, length);
            float left = 0.0f;
            float right = 0.0f;
            float mid = 0.0f;
            for (int i = 0; i < length; ++i)
            {
                const float l = next() * scale;
                const float r = next() * scale;
                b.setSample(0, i, l);
                b.setSample(1, i, r);
                left = std::max(left, std::fabs(l));
                right = std::max(right, std::fabs(r));
                // The order of the sum and the halving matters for the smallest floats. With l at
                // one step and r at two, 3 / 2 = 1.5 rounds to 2 steps, while halving each first
                // gives 0 + 1 = 1.
                mid = std::max(mid, std::fabs((l + r) * 0.5f));
            }
            ovra::PeakMeter meter;
            meter.update(b, 0, length);
            // Compared exactly, because EXPECT_FLOAT_EQ allows four steps and at the scale of
            // 1.0e-44 no sample is larger than that.
            EXPECT_EQ(meter.leftPeak.load(), left) << length << " " << scale;
            EXPECT_EQ(meter.rightPeak.load(), right) << length << " " << scale;
            EXPECT_EQ(meter.monoPeak.load(), mid) << length << " " << scale;
        }
}
