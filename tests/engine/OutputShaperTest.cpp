/*
 * Runs known samples through the shaper to pin its two steps: a saturation curve with a different
 * knee for each sign, and a limit on the change between neighbouring samples. Both work in units
 * of eight times the sample value. The slew limit carries each channel's last output from call to
 * call, so cutting a signal into blocks must leave the result unchanged.
 */
#include "engine/OutputShaper.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <limits>

TEST(OutputShaper, SaturationKnees)
{
    // In stage units 2.0 is 16, which lies 2.85 past the positive knee at 13.15; -2.0 lies 2.5
    // past the negative knee at 13.5. The bend adds at most 1 unit, hence the ceiling of 14.15.
    const struct
    {
        float in;
        float out;
    } cases[] = {
        {2.0f, (13.15f + 1.0f - std::exp(-2.85f)) / 8.0f}, // 1.7615
        {-2.0f, -(13.5f + 1.0f - std::exp(-2.5f)) / 8.0f}, // -1.8022
        {1.5f, 1.5f},                                      // between the knees
        {-1.6f, -1.6f},
        {0.0f, 0.0f},
        {100.0f, 14.15f / 8.0f}, // the ceiling
    };
    for (const auto& c : cases)
    {
        ovra::OutputShaper shaper;
        shaper.prepare(26040.0);
        float x = c.in;
        shaper.process(&x, nullptr, 1, true, false);
        EXPECT_NEAR(x, c.out, 1e-5f) << c.in;
    }
}

TEST(OutputShaper, SlewLimitFollowsTheRate)
{
    ovra::OutputShaper shaper;
    shaper.prepare(26040.0);
    // 13000000 / 26040 = 499.23 units per sample, so the limit shrinks as the rate grows.
    EXPECT_NEAR(shaper.slewLimit, 499.23f, 0.01f);

    // A step of 1.0 (8 units x8 = 8... in stage units 8) is far below the limit here; at a
    // very high rate the limit bites and the step takes several samples.
    shaper.prepare(13000000.0); // limit of 1 unit per sample
    // 0.5 is 4 units, so a channel starting from 0 arrives on the fourth sample.
    float step[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    shaper.process(step, nullptr, 4, false, true);
    EXPECT_FLOAT_EQ(step[0], 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(step[1], 2.0f / 8.0f);
    EXPECT_FLOAT_EQ(step[2], 3.0f / 8.0f);
    EXPECT_FLOAT_EQ(step[3], 4.0f / 8.0f);
}

TEST(OutputShaper, BadSampleClearsTheChannelState)
{
    ovra::OutputShaper shaper;
    shaper.prepare(13000000.0);
    float left[3] = {0.5f, std::numeric_limits<float>::quiet_NaN(), 0.1f};
    // Finite throughout, this side keeps climbing 1, 2, 3 units while the left one is reset.
    float right[3] = {0.5f, 0.5f, 0.5f};
    shaper.process(left, right, 3, true, true);
    EXPECT_EQ(left[1], 0.0f);
    EXPECT_FLOAT_EQ(left[2], 0.1f); // slews from 0 again: 0.8 units, within the limit
    EXPECT_FLOAT_EQ(right[2], 3.0f / 8.0f);
}

TEST(OutputShaper, ChunkedRunsMatchAndAllocateNothing)
{
    juce::AudioBuffer<float> input(2, 20000);
    ovra::test::fillNoise(input, 77, 2.5f);
    juce::AudioBuffer<float> a, b;
    a.makeCopyOf(input);
    b.makeCopyOf(input);
    ovra::OutputShaper whole, chunked;
    whole.prepare(26040.0);
    chunked.prepare(26040.0);
    whole.process(a, 20000, true, true);

    const auto splits = ovra::test::randomSplits(20000, 600, 3);
    int64_t count = 0;
    {
        ovra::test::AllocationCounter allocations;
        int start = 0;
        for (int n : splits)
        {
            chunked.process(b.getWritePointer(0) + start, b.getWritePointer(1) + start, n, true, true);
            start += n;
        }
        // Read before the scope closes, so that the assertions below are not counted.
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(a.getSample(ch, i), b.getSample(ch, i)) << ch << " " << i;
    // 1.8125 is 14.5 / 8, the ceiling of the negative side and the higher of the two.
    EXPECT_LE(ovra::test::peakOf(a.getReadPointer(1), 20000), 1.8125f);
}
