/*
 * Feeds known signals through the delay block by block and compares its dry output with the input
 * shifted by the latency. The ramp helper numbers the samples, so an output value tells which
 * input sample it came from; the last test uses constant levels instead. Storage and scratch
 * memory belong to the caller, and prepare() must get the storage before the first process().
 */
#include "effects/DryPathDelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs a ramp 0, 1, 2, ... through the delay in blocks and returns the dry output.
std::vector<float> delayRamp(int latency, int blocks, int blockSize, bool wantDry = true)
{
    // prepare() receives just a pointer into this vector, so it must stay alive and keep its size
    // while the delay is in use.
    std::vector<float> storage(static_cast<size_t>(ovra::DryPathDelay::storageSize), 0.0f);
    ovra::DryPathDelay delay;
    delay.prepare(storage.data());
    std::vector<float> scratch(static_cast<size_t>(blockSize + ovra::DryPathDelay::maxDelay));
    juce::AudioBuffer<float> input(2, blockSize);
    juce::AudioBuffer<float> dry(2, blockSize);
    std::vector<float> result;
    int counter = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i, ++counter)
        {
            input.setSample(0, i, static_cast<float>(counter));
            // The right channel is the negated ramp, so mixed-up channels break the check on the
            // dry output below.
            input.setSample(1, i, -static_cast<float>(counter));
        }
        float* dryChannels[2] = {dry.getWritePointer(0), dry.getWritePointer(1)};
        const bool copy = wantDry || b == blocks - 1;
        delay.process(input, 2, blockSize, latency, copy ? dryChannels : nullptr, scratch.data());
        if (copy)
            for (int i = 0; i < blockSize; ++i)
            {
                result.push_back(dry.getSample(0, i));
                EXPECT_EQ(dry.getSample(1, i), -dry.getSample(0, i));
            }
    }
    return result;
}
} // namespace

TEST(DryPathDelay, TheDryPathIsDelayedByTheLatencyUpTo2048Samples)
{
    struct Case
    {
        int latency;
        int expectedDelay;
    };
    for (const Case& c : {Case{100, 100}, Case{5000, 2048}, Case{1, 1}})
    {
        const int blockSize = 512;
        const auto out = delayRamp(c.latency, 6, blockSize);
        for (size_t i = 0; i < out.size(); ++i)
        {
            // At latency 5000 the expected delay is 2048: sample 2047 is 0 and sample 2049 is 1.
            // Six blocks give 3072 samples, enough to get past the longest delay.
            const float expected =
                static_cast<int>(i) < c.expectedDelay ? 0.0f : static_cast<float>(i - c.expectedDelay);
            ASSERT_EQ(out[i], expected) << "latency " << c.latency << ", sample " << i;
        }
    }
}

TEST(DryPathDelay, TheLineFollowsTheSignalWhenNoDryCopyIsWanted)
{
    const int blockSize = 64;
    const auto lastBlock = delayRamp(100, 5, blockSize, false);
    ASSERT_EQ(lastBlock.size(), static_cast<size_t>(blockSize));
    // The last block starts at sample 256, so its first value is 256 - 100 = 156, which entered
    // during the third block, when no dry copy was asked for.
    EXPECT_EQ(lastBlock[0], static_cast<float>(4 * blockSize - 100));
}

TEST(DryPathDelay, ClearAndASecondPrepareOnTheSameMemoryForgetWhatTheLineHeld)
{
    const int blockSize = 64;
    std::vector<float> scratch(static_cast<size_t>(blockSize + ovra::DryPathDelay::maxDelay));
    juce::AudioBuffer<float> loud(2, blockSize);
    juce::AudioBuffer<float> silent(2, blockSize);
    juce::AudioBuffer<float> dry(2, blockSize);
    loud.clear();
    silent.clear();
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill(loud.getWritePointer(c), 0.5f, blockSize);
    float* dryChannels[2] = {dry.getWritePointer(0), dry.getWritePointer(1)};

    for (const bool prepareAgain : {false, true})
    {
        std::vector<float> storage(static_cast<size_t>(ovra::DryPathDelay::storageSize), 0.0f);
        ovra::DryPathDelay delay;
        delay.prepare(storage.data());
        delay.process(loud, 2, blockSize, 10, dryChannels, scratch.data());
        EXPECT_EQ(dry.getSample(0, 9), 0.0f);
        EXPECT_EQ(dry.getSample(1, 10), 0.5f);
        if (prepareAgain)
            delay.prepare(storage.data());
        else
            delay.clear();
        // If the line still held the last ten loud samples, they would come out at the start of
        // this block.
        delay.process(silent, 2, blockSize, 10, dryChannels, scratch.data());
        EXPECT_EQ(dry.getMagnitude(0, blockSize), 0.0f) << (prepareAgain ? "prepare" : "clear");
    }
}
