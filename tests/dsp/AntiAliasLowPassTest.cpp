/*
 * Checks the design and the running of two cascaded low-pass filters, the anti-alias one and the
 * converter's eighth-order one. The design tests pin coefficients and the limits on cutoff and
 * rate, and a response test measures gain from the output. The remaining tests treat plain
 * per-channel processing as the reference: filters are copied after design, so both start from
 * equal coefficients and history, and then sample-wise, block-wise and paired processing must
 * agree exactly. History carries over from block to block, so both sides must see the same blocks
 * in the same order.
 */
#include "dsp/AntiAliasLowPass.h"
#include "dsp/ConverterFilters.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace ovra
{
namespace
{

TEST(AntiAliasLowPassTest, DesignMatchesReferenceCoefficients)
{
    AntiAliasLowPass filter;
    designAntiAliasLowPass(filter, 23616.0, 96000.0);
    // The tolerances follow the size of each coefficient: 5e-6 on 5.98 and 1e-10 on 0.000126 both
    // allow a relative error just under one in a million.
    EXPECT_NEAR(filter.sections[0].b0, 5.98365593f, 5e-6f);
    EXPECT_NEAR(filter.sections[0].a2, 0.348192245f, 1e-7f);
    EXPECT_NEAR(filter.last.b0, 0.000126493644f, 1e-10f);
    EXPECT_NEAR(filter.last.a1, -0.49889946f, 1e-7f);
}

TEST(AntiAliasLowPassTest, CutoffIsLimited)
{
    AntiAliasLowPass low, twenty, high, limit;
    // The cutoff is held between 20 Hz and 0.495 of the rate, which is 23760 Hz at 48 kHz. So 10
    // Hz must design the same filter as 20 Hz, and 30000 Hz, beyond half the rate, the same as
    // 23760 Hz, to the last bit.
    designAntiAliasLowPass(low, 10.0, 48000.0);
    designAntiAliasLowPass(twenty, 20.0, 48000.0);
    designAntiAliasLowPass(high, 30000.0, 48000.0);
    designAntiAliasLowPass(limit, 23760.0, 48000.0);
    EXPECT_EQ(low.sections[2].a1, twenty.sections[2].a1);
    EXPECT_EQ(high.sections[5].b1, limit.sections[5].b1);
    EXPECT_EQ(high.last.a1, limit.last.a1);
}

TEST(AntiAliasLowPassTest, RateOfZeroChangesNothing)
{
    AntiAliasLowPass filter;
    designAntiAliasLowPass(filter, 1000.0, 48000.0);
    const float before = filter.sections[0].b1;
    // With no usable rate the design must return early and keep the 1000 Hz coefficients, as a
    // cutoff divided by a zero rate has no finite value.
    designAntiAliasLowPass(filter, 2000.0, 0.0);
    EXPECT_EQ(filter.sections[0].b1, before);
}

TEST(AntiAliasLowPassTest, UnityAtDcAndDeepStopband)
{
    const double rate = 48000.0;
    AntiAliasLowPass filter;
    designAntiAliasLowPass(filter, 26040.0 * 0.492, rate);

    float y = 0.0f;
    for (int i = 0; i < 20000; ++i)
        y = filter.processSample(1.0f);
    // After 20000 samples of constant input the start-up transient has died away, so the last
    // output is the gain at DC.
    EXPECT_NEAR(y, 1.0f, 1e-3f);

    auto peak = [&](double f)
    {
        // The history left by the constant input or by the previous tone would otherwise leak into
        // this measurement.
        filter.reset();
        double p = 0.0;
        for (int i = 0; i < 48000; ++i)
        {
            const float out =
                filter.processSample(static_cast<float>(std::sin(2.0 * 3.141592653589793 * f * i / rate)));
            // The first half second is skipped so that the onset of the tone does not count as its
            // peak.
            if (i > 24000)
                p = std::max(p, static_cast<double>(std::abs(out)));
        }
        return p;
    };
    // 3000 Hz has 16 samples per cycle at 48 kHz, so the highest sample can miss the true crest by
    // up to 1 - cos(pi / 16), about 0.019, depending on phase. The tolerance of 0.02 covers that.
    EXPECT_NEAR(peak(3000.0), 1.0, 0.02);
    EXPECT_LT(peak(15000.0), 3e-5); // about 96 dB down beyond 1.1 x the cutoff
}

TEST(AntiAliasLowPassTest, BlockAndSampleProcessingAgreeExactly)
{
    AntiAliasLowPass a, b;
    designAntiAliasLowPass(a, 12000.0, 44100.0);
    b = a;
    std::vector<float> block(1000);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = std::sin(0.37f * static_cast<float>(i)) * 0.7f;
    // Copied before processBlock overwrites the input in place.
    std::vector<float> single = block;
    a.processBlock(block.data(), static_cast<int>(block.size()));
    for (auto& v : single)
        v = b.processSample(v);
    EXPECT_EQ(block, single);
}

TEST(AntiAliasLowPassTest, TwoChannelsSideBySideMatchEachChannelAlone)
{
    // Different designs per channel, carried over uneven blocks, with special values.
    AntiAliasLowPass left, right;
    designAntiAliasLowPass(left, 12000.0, 44100.0);
    designAntiAliasLowPass(right, 0.492 * 26040.0, 96000.0);
    AntiAliasLowPass pairLeft = left, pairRight = right;

    std::vector<float> a(3001), b(3001);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = std::sin(0.37f * static_cast<float>(i)) * 0.7f;
        b[i] = std::sin(0.05f * static_cast<float>(i)) * 0.9f + (i % 7 == 0 ? 0.3f : 0.0f);
    }
    a[10] = -0.0f;
    // This value is subnormal, below the smallest normal float of about 1.2e-38, so a path that
    // flushes such values to zero can show up as a difference.
    b[11] = 1.0e-41f;
    b[2000] = 4.0f;
    std::vector<float> expectedA = a, expectedB = b;
    for (const auto& [from, to] : {std::pair{0, 1}, std::pair{1, 1500}, std::pair{1500, 3001}})
    {
        left.processBlock(expectedA.data() + from, to - from);
        right.processBlock(expectedB.data() + from, to - from);
        AntiAliasLowPass::processBlockPair(pairLeft, pairRight, a.data() + from, b.data() + from, to - from);
    }
    // Comparing bytes tells -0.0 from 0.0, which a float comparison treats as equal.
    EXPECT_EQ(0, std::memcmp(expectedA.data(), a.data(), a.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(expectedB.data(), b.data(), b.size() * sizeof(float)));
    EXPECT_EQ(left.last.y1, pairLeft.last.y1);
    EXPECT_EQ(right.sections[5].y2, pairRight.sections[5].y2);
}

TEST(AntiAliasLowPassTest, ConverterLowPassTwoChannelsSideBySideMatchEachChannelAlone)
{
    // The output converter's eighth-order low-pass, two designs, uneven blocks, special values.
    ButterworthLowPass8 left, right;
    designButterworthLowPass8(left, 0.47 * 26040.0, 48000.0);
    designButterworthLowPass8(right, 0.49 * 44100.0, 96000.0);
    ButterworthLowPass8 pairLeft = left, pairRight = right;

    std::vector<float> a(3001), b(3001);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = std::sin(0.41f * static_cast<float>(i)) * 0.8f;
        b[i] = std::sin(0.03f * static_cast<float>(i)) * 0.9f + (i % 5 == 0 ? 0.2f : 0.0f);
    }
    a[12] = -0.0f;
    b[13] = 1.0e-41f;
    a[2500] = 3.0f;
    std::vector<float> expectedA = a, expectedB = b;
    // Blocks shorter than, as long as and longer than the four sections, and empty ones.
    const std::pair<int, int> blocks[] = {{0, 1},   {1, 3},   {3, 3},     {3, 6},       {6, 10},
                                          {10, 13}, {13, 17}, {17, 1024}, {1024, 3000}, {3000, 3001}};
    // Each block starts where the last one ended, so the history left by a block of 1, 2, 3 or 4
    // samples feeds the next. The empty block from 3 to 3 must leave that history untouched.
    for (const auto& [from, to] : blocks)
    {
        left.processBlock(expectedA.data() + from, to - from);
        right.processBlock(expectedB.data() + from, to - from);
        ButterworthLowPass8::processBlockPair(pairLeft, pairRight, a.data() + from, b.data() + from,
                                              to - from);
        ASSERT_EQ(0, std::memcmp(expectedA.data(), a.data(), static_cast<size_t>(to) * sizeof(float))) << to;
        ASSERT_EQ(0, std::memcmp(expectedB.data(), b.data(), static_cast<size_t>(to) * sizeof(float))) << to;
        // The history of each section is compared after every block, so a wrong value is caught at
        // the block that produced it, even before it reaches the output.
        for (size_t k = 0; k < left.sections.size(); ++k)
            for (const auto& [alone, paired] : {std::pair{&left.sections[k], &pairLeft.sections[k]},
                                                std::pair{&right.sections[k], &pairRight.sections[k]}})
            {
                ASSERT_EQ(std::bit_cast<uint32_t>(alone->x1), std::bit_cast<uint32_t>(paired->x1))
                    << k << " at " << to;
                ASSERT_EQ(std::bit_cast<uint32_t>(alone->x2), std::bit_cast<uint32_t>(paired->x2))
                    << k << " at " << to;
                ASSERT_EQ(std::bit_cast<uint32_t>(alone->y1), std::bit_cast<uint32_t>(paired->y1))
                    << k << " at " << to;
                ASSERT_EQ(std::bit_cast<uint32_t>(alone->y2), std::bit_cast<uint32_t>(paired->y2))
                    << k << " at " << to;
            }
    }
}

} // namespace
} // namespace ovra
