/*
 * Checks that Ssm2044Filter::processBlock gives exactly the results of process called sample by
 * sample, and that a bypassed filter leaves its buffers untouched. The comparisons run two filters
 * through the same prepare, startNote and setParameters calls, so a difference can come just from
 * the block path. process writes to separate outputs while processBlock works in place, so the
 * single filter must read the input before the block filter overwrites it.
 */
#include "dsp/Ssm2044Filter.h"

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
using ovra::test::hostileSignal;
} // namespace

// A block through processBlock gives the same bits as the same samples one by one through
// process, also while the filter envelope sweeps the cutoff and across parameter changes.
TEST(Ssm2044FilterBlock, MatchesSampleBySample)
{
    ovra::Ssm2044Filter single, block;
    for (auto* f : {&single, &block})
    {
        f->prepare(26040.0f);
        f->startNote(false, 400.0f, 12.0f, 80.0f);
    }
    std::vector<float> left(9000), right(9000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = std::sin(0.05f * static_cast<float>(i)) + 0.3f * std::sin(1.3f * static_cast<float>(i));
        right[i] = std::cos(0.11f * static_cast<float>(i));
    }
    std::vector<float> expectedLeft(left.size()), expectedRight(right.size());
    size_t at = 0;
    // The mixed lengths carry filter and envelope state across uneven block boundaries. They add
    // up to 5340 of the 9000 samples, which is why the comparison below stops at the running
    // position.
    for (int length : {1, 7, 64, 65, 200, 3, 1000, 4000})
    {
        // Both filters change parameters at the same sample, after 1 + 7 + 64 + 65 = 137 samples,
        // in the middle of the note.
        if (length == 200)
        {
            single.setParameters(false, 900.0f, 3.0f, 40.0f);
            block.setParameters(false, 900.0f, 3.0f, 40.0f);
        }
        for (int i = 0; i < length; ++i, ++at)
            single.process(left[at], right[at], expectedLeft[at], expectedRight[at]);
        // The loop above has already moved the position past this block, so the length is
        // subtracted to return to its start.
        block.processBlock(left.data() + at - static_cast<size_t>(length),
                           right.data() + at - static_cast<size_t>(length), length);
    }
    for (size_t i = 0; i < at; ++i)
    {
        ASSERT_EQ(left[i], expectedLeft[i]) << i;
        ASSERT_EQ(right[i], expectedRight[i]) << i;
    }
    // Compares the state left behind too; a drift there might not show in the samples yet.
    EXPECT_EQ(single.lastCutoff(), block.lastCutoff());
    EXPECT_EQ(single.envelopeValue(), block.envelopeValue());
}

TEST(Ssm2044FilterBlock, BypassLeavesTheBlockAlone)
{
    ovra::Ssm2044Filter filter;
    filter.prepare(26040.0f);
    // The first argument is true here, where the comparison tests pass false.
    filter.startNote(true, 400.0f, 12.0f, 80.0f);
    std::vector<float> left{0.5f, -0.25f, 1.0f}, right{0.1f, 0.2f, 0.3f};
    filter.processBlock(left.data(), right.data(), 3);
    EXPECT_EQ(left, (std::vector<float>{0.5f, -0.25f, 1.0f}));
    EXPECT_EQ(right, (std::vector<float>{0.1f, 0.2f, 0.3f}));
}

// The two channels' sections run side by side in processBlock; with non-finite, huge and tiny
// input each channel still gives exactly the bits of process, sample by sample.
TEST(Ssm2044FilterBlock, MatchesSampleBySampleBitForBitOnHostileInput)
{
    for (const float envAmount : {0.0f, 100.0f})
    {
        ovra::Ssm2044Filter single, block;
        for (auto* f : {&single, &block})
        {
            f->prepare(44100.0f);
            f->startNote(false, 1200.0f, 15.0f, envAmount);
        }
        std::vector<float> left = hostileSignal(3000, 1), right = hostileSignal(3000, 4);
        std::vector<float> expectedLeft(left.size()), expectedRight(right.size());
        for (size_t i = 0; i < left.size(); ++i)
            single.process(left[i], right[i], expectedLeft[i], expectedRight[i]);
        // The step of 100 divides 3000 evenly. A length that is not a multiple would make the last
        // block run past the end.
        for (size_t at = 0; at < left.size(); at += 100)
            block.processBlock(left.data() + at, right.data() + at, 100);
        for (size_t i = 0; i < left.size(); ++i)
        {
            // Compares bits because NaN == NaN is false, which would reject equal results, and 0.0
            // == -0.0 is true, which would hide a sign difference.
            ASSERT_EQ(std::bit_cast<uint32_t>(left[i]), std::bit_cast<uint32_t>(expectedLeft[i])) << i;
            ASSERT_EQ(std::bit_cast<uint32_t>(right[i]), std::bit_cast<uint32_t>(expectedRight[i])) << i;
        }
    }
}
