#include "engine/VoiceMultiFilter.h"

#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
constexpr double filterRate = 26040.0;

using ovra::test::hostileSignal;

float settleOnDc(ovra::VoiceMultiFilter& filter, int samples)
{
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < samples; ++i)
    {
        left = right = 1.0f;
        filter.process(left, right);
    }
    return left;
}

// Peak of the output for a sine at frequency, after the filter has settled.
float peakAt(ovra::VoiceMultiFilter& filter, double frequency)
{
    float peak = 0.0f;
    for (int i = 0; i < 8000; ++i)
    {
        float left = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * frequency * i / filterRate));
        float right = left;
        filter.process(left, right);
        if (i > 4000)
            peak = std::max(peak, std::abs(left));
    }
    return peak;
}
} // namespace

TEST(VoiceMultiFilter, DisabledAtRestPassesThePairUntouched)
{
    ovra::VoiceMultiFilter filter;
    filter.prepare(filterRate);
    filter.start(false, 0, 200.0f, 4.0f);
    for (const float value : {0.3f, -1.7f, 1.0e-30f, 123.0f})
    {
        float left = value, right = -value;
        filter.process(left, right);
        EXPECT_EQ(left, value);
        EXPECT_EQ(right, -value);
    }
}

// At DC the low-pass and the band-reject pass, the high-pass blocks; far above the cutoff
// the low-pass blocks.
TEST(VoiceMultiFilter, ModesShapeTheResponse)
{
    const struct
    {
        int mode;
        float dc;
    } cases[] = {{0, 1.0f}, {1, 0.0f}, {2, 1.0f}};
    for (const auto& c : cases)
    {
        ovra::VoiceMultiFilter filter;
        filter.prepare(filterRate);
        filter.start(true, c.mode, 500.0f, 0.707f);
        EXPECT_NEAR(settleOnDc(filter, 20000), c.dc, 1e-3f) << c.mode;
    }
    ovra::VoiceMultiFilter lowPass;
    lowPass.prepare(filterRate);
    lowPass.start(true, 0, 300.0f, 0.707f);
    EXPECT_LT(peakAt(lowPass, 5000.0), 0.01f);
    ovra::VoiceMultiFilter highPass;
    highPass.prepare(filterRate);
    highPass.start(true, 1, 300.0f, 0.707f);
    EXPECT_NEAR(peakAt(highPass, 5000.0), 1.0f, 0.01f);
}

// Switching off glides the wet amount to 0 (5 ms), clears the state once there, and from
// then on the pair passes untouched.
TEST(VoiceMultiFilter, SwitchingOffGlidesOutAndThenPassesThrough)
{
    ovra::VoiceMultiFilter filter;
    filter.prepare(filterRate);
    filter.start(true, 1, 2000.0f, 1.0f);
    settleOnDc(filter, 1000);
    filter.setTargets(false, 1, 2000.0f, 1.0f);
    float left = 1.0f, right = 1.0f;
    filter.process(left, right);
    EXPECT_GT(filter.getWet(), 0.9f); // still mostly wet after one sample
    int samples = 1;
    while (filter.getWet() > 0.0f && samples < 100000)
    {
        left = right = 1.0f;
        filter.process(left, right);
        ++samples;
    }
    EXPECT_EQ(filter.getWet(), 0.0f);
    EXPECT_GT(samples, static_cast<int>(0.005 * filterRate)); // several time constants
    EXPECT_LT(samples, static_cast<int>(0.5 * filterRate));
    left = 0.25f;
    right = -0.5f;
    filter.process(left, right);
    EXPECT_EQ(left, 0.25f);
    EXPECT_EQ(right, -0.5f);
}

// A cutoff above 0.45 of the filterRate is designed at 0.45 of the rate: both filters agree.
TEST(VoiceMultiFilter, CutoffIsHeldBelowTheRatesLimit)
{
    ovra::VoiceMultiFilter high, limit;
    high.prepare(filterRate);
    limit.prepare(filterRate);
    high.start(true, 0, 20000.0f, 2.0f);
    limit.start(true, 0, static_cast<float>(0.45 * filterRate), 2.0f);
    for (int i = 0; i < 500; ++i)
    {
        float a = std::sin(0.9f * i), b = std::cos(0.4f * i);
        float c = a, d = b;
        high.process(a, b);
        limit.process(c, d);
        ASSERT_EQ(a, c) << i;
        ASSERT_EQ(b, d) << i;
    }
}

// The stage is the trapezoidal state-variable filter: with settled parameters each sample
// follows the recurrence of its two states exactly.
TEST(VoiceMultiFilter, FollowsTheStateVariableRecurrence)
{
    constexpr float cutoff = 700.0f, q = 2.0f;
    ovra::VoiceMultiFilter filter;
    filter.prepare(filterRate);
    filter.start(true, 0, cutoff, q);

    const float g =
        std::tan(3.14159265358979323846f * std::exp2(std::log2(cutoff)) / static_cast<float>(filterRate));
    const float k = 1.0f / q;
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    float s1 = 0.0f, s2 = 0.0f;
    for (int i = 0; i < 300; ++i)
    {
        const float x = std::sin(0.3f * i) + 0.5f * std::sin(2.1f * i);
        const float d = x - s2;
        const float b = a1 * s1 + a2 * d;
        const float l = s2 + a2 * s1 + a3 * d;
        s1 = 2.0f * b - s1;
        s2 = 2.0f * l - s2;
        float left = x, right = -x;
        filter.process(left, right);
        ASSERT_NEAR(left, l, 1e-6f) << i;
        ASSERT_NEAR(right, -l, 1e-6f) << i;
    }
}

// A block through processBlock gives the same bits as pair by pair through process, while
// the glides run, once they have arrived, and while the stage switches off.
TEST(VoiceMultiFilter, BlockMatchesPairByPair)
{
    ovra::VoiceMultiFilter single, block;
    for (auto* f : {&single, &block})
    {
        f->prepare(filterRate);
        f->start(true, 0, 300.0f, 1.5f);
    }
    std::vector<float> left(12000), right(12000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin(0.07f * static_cast<float>(i)) + 0.2f * std::sin(2.3f * static_cast<float>(i));
        right[i] = std::cos(0.013f * static_cast<float>(i));
    }
    std::vector<float> expectedLeft = left, expectedRight = right;
    size_t at = 0;
    const struct
    {
        int length;
        bool enabled;
        int mode;
        float cutoff;
    } steps[] = {{500, true, 0, 300.0f}, {64, true, 1, 5000.0f},  {3000, true, 1, 5000.0f},
                 {37, true, 2, 80.0f},   {4000, false, 2, 80.0f}, {4000, false, 2, 80.0f}};
    for (const auto& step : steps)
    {
        single.setTargets(step.enabled, step.mode, step.cutoff, 2.0f);
        block.setTargets(step.enabled, step.mode, step.cutoff, 2.0f);
        for (int i = 0; i < step.length; ++i, ++at)
            single.process(expectedLeft[at], expectedRight[at]);
        block.processBlock(left.data() + at - static_cast<size_t>(step.length),
                           right.data() + at - static_cast<size_t>(step.length), step.length);
    }
    for (size_t i = 0; i < at; ++i)
    {
        ASSERT_EQ(left[i], expectedLeft[i]) << i;
        ASSERT_EQ(right[i], expectedRight[i]) << i;
    }
    EXPECT_EQ(block.getWet(), 0.0f);
}

// Once the glides have arrived the two channels run side by side in processBlock: with tiny,
// huge and signed-zero input each channel gives exactly the bits of process; with infinite
// and NaN input it gives NaN where process does (a NaN stays in this filter's state, and
// which of two NaN operands an instruction passes on is the compiler's choice).
TEST(VoiceMultiFilter, BlockMatchesPairByPairBitForBitOnHostileInput)
{
    for (const bool nonFinite : {false, true})
        for (int mode = 0; mode < 3; ++mode)
        {
            ovra::VoiceMultiFilter single, block;
            for (auto* f : {&single, &block})
            {
                f->prepare(44100.0);
                f->start(true, mode, 2500.0f, 4.0f);
            }
            std::vector<float> left = hostileSignal(3000, 2), right = hostileSignal(3000, 9);
            if (!nonFinite)
                for (auto* channel : {&left, &right})
                    for (float& v : *channel)
                        if (!std::isfinite(v) || std::abs(v) > 1.0e20f)
                            v = std::signbit(v) ? -1.0e-30f : 1.0e-19f;
            std::vector<float> expectedLeft = left, expectedRight = right;
            for (size_t i = 0; i < left.size(); ++i)
                single.process(expectedLeft[i], expectedRight[i]);
            for (size_t at = 0; at < left.size(); at += 100)
                block.processBlock(left.data() + at, right.data() + at, 100);
            const auto same = [&](float a, float b) {
                return (nonFinite && std::isnan(a) && std::isnan(b)) ||
                       std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
            };
            for (size_t i = 0; i < left.size(); ++i)
            {
                ASSERT_TRUE(same(left[i], expectedLeft[i])) << mode << ", " << i;
                ASSERT_TRUE(same(right[i], expectedRight[i])) << mode << ", " << i;
            }
        }
}

// The block render sets a voice's targets again at every block: the same targets set again
// while the filter glides towards them (and once it has arrived) change nothing, bit for bit.
TEST(VoiceMultiFilter, TargetsSetAgainEveryBlockGlideAsTargetsSetOnce)
{
    ovra::VoiceMultiFilter once;
    ovra::VoiceMultiFilter everyBlock;
    for (auto* filter : {&once, &everyBlock})
    {
        filter->prepare(filterRate);
        filter->start(true, 0, 300.0f, 0.9f);
        filter->setTargets(true, 2, 4000.0f, 6.0f);
    }
    constexpr int block = 37;
    for (int b = 0; b < 200; ++b)
    {
        everyBlock.setTargets(true, 2, 4000.0f, 6.0f);
        std::vector<float> leftOnce(block), rightOnce(block);
        for (int i = 0; i < block; ++i)
        {
            leftOnce[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.21 * (b * block + i)));
            rightOnce[static_cast<size_t>(i)] = static_cast<float>(std::cos(0.05 * (b * block + i)));
        }
        auto leftAgain = leftOnce;
        auto rightAgain = rightOnce;
        once.processBlock(leftOnce.data(), rightOnce.data(), block);
        everyBlock.processBlock(leftAgain.data(), rightAgain.data(), block);
        for (size_t i = 0; i < leftOnce.size(); ++i)
        {
            ASSERT_EQ(std::bit_cast<uint32_t>(leftOnce[i]), std::bit_cast<uint32_t>(leftAgain[i])) << b << " " << i;
            ASSERT_EQ(std::bit_cast<uint32_t>(rightOnce[i]), std::bit_cast<uint32_t>(rightAgain[i])) << b << " " << i;
        }
    }
}
