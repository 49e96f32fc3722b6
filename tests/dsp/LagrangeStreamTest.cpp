// The stream interpolator against the framework's Lagrange interpolator it stands in for: the
// same bits out, the same inputs taken, block after block, over ratios up and down and blocks
// of every length the vector loop and its edges see.
#include "dsp/LagrangeStream.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace ovra
{
namespace
{
// One conversion to replay. The ratio counts input samples per output sample, so values below one
// raise the sample rate.
struct LagrangeStreamCase
{
    double ratio;
    std::vector<int> blocks; // output counts, repeated in turn
};

// Noise of every size, then the values arithmetic treats specially, here and there.
std::vector<float> lagrangeStreamInput(size_t length)
{
    // A fixed seed gives the same noise on each run, so a failing block can be reproduced.
    std::mt19937 random(77);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The length has to be at least 2100, because the silent stretch below is written without a
    // bounds check.
    std::vector<float> input(length);
    // The exponent runs from -11 to 11, so neighbouring samples differ in scale by up to about
    // four million. Sums of such values round differently when the order of the additions changes,
    // which the bit comparison then catches.
    for (size_t i = 0; i < length; ++i)
        input[i] = unit(random) * std::ldexp(1.0f, static_cast<int>(i % 23) - 11);
    const float special[] = {0.0f,
                             -0.0f,
                             1.0f,
                             -1.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(),
                             1.0e30f,
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    // Places the special values 997 samples apart, from 3000 on. The remainder keeps them inside a
    // short input: with length 8000 the seventh lands at 8982 - 8000 = 982.
    for (size_t k = 0; k < std::size(special); ++k)
        input[(k * 997 + 3000) % length] = special[k];
    // A stretch of silence, where zeros of both signs meet.
    for (size_t i = 2000; i < 2100; ++i)
        input[i] = i % 3 == 0 ? -0.0f : 0.0f;
    return input;
}

// Equal bits, or both NaN (which NaN comes out of two depends on the order the processor reads
// the operands, not on the arithmetic).
bool sameSample(float a, float b)
{
    // NaN is dealt with first, and one NaN against a number is a mismatch. Past this point the
    // bits decide, which keeps 0.0 and -0.0 apart where == would call them equal.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(LagrangeStream, GivesTheFrameworksInterpolatorsBitsAndTakesItsInputs)
{
    const std::vector<LagrangeStreamCase> cases = {
        {26040.0 / 48000.0, {512}},
        {26040.0 / 44100.0, {512, 1, 7, 300}},
        {26040.0 / 96000.0, {3, 4, 5, 64, 0, 9}},
        {0.5, {1, 2, 3, 4, 5, 6, 7, 8}},
        {1.0, {256, 13}},
        {44100.0 / 26040.0, {512, 31}},
        {48000.0 / 26040.0, {100, 4}},
        {2.5, {17, 1, 64}},
        {0.9999999, {511, 2}},
    };
    const auto input = lagrangeStreamInput(40000);
    for (const auto& c : cases)
    {
        // Both interpolators live through all the blocks of a case, so an error in the state
        // carried from one block to the next shows up in later blocks.
        juce::LagrangeInterpolator framework;
        LagrangeStreamState ours;
        size_t readFramework = 0;
        size_t readOurs = 0;
        int outputs = 0;
        // A block of zero outputs adds nothing to the count, but b still moves on, so the loop
        // ends. The steepest ratio, 2.5, takes about 30200 inputs for a little over 12000 outputs,
        // which fits in the 40000 prepared.
        for (size_t b = 0; outputs < 12000; ++b)
        {
            const int n = c.blocks[b % c.blocks.size()];
            // One element more than asked for, filled with 9.0 as a guard. The comparison below
            // runs to i <= n and so includes it, which exposes a write past the end of the block.
            std::vector<float> expected(static_cast<size_t>(n) + 1, 9.0f);
            std::vector<float> got(static_cast<size_t>(n) + 1, 9.0f);
            const int usedFramework = framework.process(c.ratio, input.data() + readFramework, expected.data(), n);
            const int usedOurs = processLagrangeStream(ours, c.ratio, input.data() + readOurs, got.data(), n);
            // Checked ahead of the samples because the count sets where the next block reads; once
            // the counts differ, later comparisons would mean nothing.
            ASSERT_EQ(usedOurs, usedFramework) << "ratio " << c.ratio << ", block " << b;
            for (int i = 0; i <= n; ++i)
                ASSERT_TRUE(sameSample(got[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]))
                    << "ratio " << c.ratio << ", block " << b << ", output " << i << ": " << got[static_cast<size_t>(i)]
                    << " vs " << expected[static_cast<size_t>(i)];
            readFramework += static_cast<size_t>(usedFramework);
            readOurs += static_cast<size_t>(usedOurs);
            outputs += n;
        }
    }
}

TEST(LagrangeStream, AResetStartsAgainLikeTheFrameworksReset)
{
    const auto input = lagrangeStreamInput(8000);
    juce::LagrangeInterpolator framework;
    LagrangeStreamState ours;
    std::vector<float> expected(700), got(700);
    const double ratio = 26040.0 / 48000.0;
    framework.process(ratio, input.data(), expected.data(), 700);
    processLagrangeStream(ours, ratio, input.data(), got.data(), 700);
    framework.reset();
    ours.reset();
    // Starts at input 100 and not at 0, so history or position left from before the reset would
    // meet different samples and change the output.
    const int usedFramework = framework.process(ratio, input.data() + 100, expected.data(), 700);
    const int usedOurs = processLagrangeStream(ours, ratio, input.data() + 100, got.data(), 700);
    EXPECT_EQ(usedOurs, usedFramework);
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(sameSample(got[i], expected[i])) << i;
}
TEST(LagrangeStream, TwoStreamsTogetherGiveTheBitsAndTakeTheInputsOfEachAlone)
{
    // Streams at one position (as two channels of a converter are), and streams apart, where
    // each goes on by itself.
    const auto left = lagrangeStreamInput(30000);
    // The right channel is the left one reversed, so swapped or shared channel data cannot pass
    // unnoticed.
    auto right = left;
    std::reverse(right.begin(), right.end());
    for (const double ratio : {26040.0 / 48000.0, 26040.0 / 96000.0, 1.0, 48000.0 / 26040.0})
        for (const bool apart : {false, true})
        {
            LagrangeStreamState aloneLeft, aloneRight, pairLeft, pairRight;
            size_t readLeft = 0;
            size_t readRight = 0;
            if (apart)
            {
                // The right stream one output ahead.
                float first = 0.0f;
                // The lone and the paired right stream take the same single step, so they still
                // match each other while both are ahead of the left.
                readRight = static_cast<size_t>(processLagrangeStream(aloneRight, ratio, right.data(), &first, 1));
                processLagrangeStream(pairRight, ratio, right.data(), &first, 1);
            }
            const int blocks[] = {512, 1, 7, 8, 9, 300, 3, 16, 0, 31};
            // The margin of 2000 covers the largest block: 512 outputs at the steepest ratio,
            // about 1.84, take some 944 inputs.
            for (size_t b = 0; readLeft + 2000 < left.size() && readRight + 2000 < right.size(); ++b)
            {
                const int n = blocks[b % std::size(blocks)];
                std::vector<float> expectedLeft(static_cast<size_t>(n) + 1, 9.0f), expectedRight = expectedLeft;
                std::vector<float> gotLeft = expectedLeft, gotRight = expectedLeft;
                const int usedLeft =
                    processLagrangeStream(aloneLeft, ratio, left.data() + readLeft, expectedLeft.data(), n);
                const int usedRight =
                    processLagrangeStream(aloneRight, ratio, right.data() + readRight, expectedRight.data(), n);
                // The pair call returns a single count, compared with the left stream's. The right
                // stream's own count comes from its lone twin, since the two sides can take
                // different numbers of inputs when they are apart.
                const int used = processLagrangeStreamPair(pairLeft, pairRight, ratio, left.data() + readLeft,
                                                           right.data() + readRight, gotLeft.data(), gotRight.data(), n);
                ASSERT_EQ(used, usedLeft) << "ratio " << ratio << ", block " << b;
                for (int i = 0; i <= n; ++i)
                {
                    const auto k = static_cast<size_t>(i);
                    ASSERT_TRUE(sameSample(gotLeft[k], expectedLeft[k])) << "ratio " << ratio << ", block " << b << ", " << i;
                    ASSERT_TRUE(sameSample(gotRight[k], expectedRight[k])) << "ratio " << ratio << ", block " << b << ", " << i;
                }
                // Checks the right stream's read position directly. Had it taken a wrong number of
                // whole inputs, its history would differ and the following blocks' samples would
                // show it.
                ASSERT_EQ(pairRight.position, aloneRight.position);
                readLeft += static_cast<size_t>(usedLeft);
                readRight += static_cast<size_t>(usedRight);
            }
        }
}
} // namespace
} // namespace ovra
