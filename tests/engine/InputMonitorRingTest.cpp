/*
 * Checks the ring that carries monitored input from the side that pushes blocks to the side that
 * mixes them into an output. Both sides are called in turn on one thread here, so the tests cover
 * counting, wrapping and dropping rather than concurrent use. Each ring is prepared before its
 * first push, and waiting() tells how many samples per channel are still unread.
 */
#include "engine/InputMonitorRing.h"

#include <gtest/gtest.h>

namespace
{
using ovra::InputMonitorRing;

// Not a flat block: sample i is the start value plus i, so a lost, repeated or shifted sample
// gives a wrong number (left 100 gives 100, 101, 102).
juce::AudioBuffer<float> constantBlock(int channels, int samples, float left, float right = 0.0f)
{
    juce::AudioBuffer<float> block(channels, samples);
    block.clear();
    for (int i = 0; i < samples; ++i)
    {
        block.setSample(0, i, left + static_cast<float>(i));
        if (channels > 1)
            block.setSample(1, i, right + static_cast<float>(i));
    }
    return block;
}

TEST(InputMonitorRing, CapacityIsAPowerOfTwoOfAtLeastEightBlocks)
{
    EXPECT_EQ(InputMonitorRing::capacityForBlockSize(0), 16384);
    EXPECT_EQ(InputMonitorRing::capacityForBlockSize(512), 16384);
    // 8 * 2049 = 16392 just passes 16384, so the size doubles; 8 * 4096 is exactly 32768 and
    // stays.
    EXPECT_EQ(InputMonitorRing::capacityForBlockSize(2049), 32768);
    EXPECT_EQ(InputMonitorRing::capacityForBlockSize(4096), 32768);
}

TEST(InputMonitorRing, MonoBlockIsHeardOnBothSidesAndStereoKeepsItsSides)
{
    InputMonitorRing ring;
    ring.prepare(512);
    ring.pushMonitorBlock(constantBlock(1, 4, 100.0f), 4);
    ring.pushMonitorBlock(constantBlock(2, 4, 200.0f, 300.0f), 4);

    juce::AudioBuffer<float> out(2, 8);
    out.clear();
    ring.mixMonitor(out, 8);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(out.getSample(0, i), 100.0f + i);
        EXPECT_EQ(out.getSample(1, i), 100.0f + i);
        EXPECT_EQ(out.getSample(0, 4 + i), 200.0f + i);
        EXPECT_EQ(out.getSample(1, 4 + i), 300.0f + i);
    }
    EXPECT_EQ(ring.waiting(), 0);
}

TEST(InputMonitorRing, BlockThatDoesNotFitIsDroppedWhole)
{
    InputMonitorRing ring;
    ring.prepare(512);
    const int capacity = ring.capacity();
    auto big = constantBlock(2, capacity - 100, 1.0f, 1.0f);
    ring.pushMonitorBlock(big, big.getNumSamples());
    ASSERT_EQ(ring.waiting(), capacity - 100);

    ring.pushMonitorBlock(constantBlock(2, 101, 5.0f, 5.0f), 101);
    EXPECT_EQ(ring.waiting(), capacity - 100)
        << "a block larger than the free space must not be written in part";

    // Exactly the free space: the block goes in, and the ring fills to its whole capacity with no
    // slot kept empty.
    ring.pushMonitorBlock(constantBlock(2, 100, 5.0f, 5.0f), 100);
    EXPECT_EQ(ring.waiting(), capacity);
}

TEST(InputMonitorRing, SwitchingMonitoringOffAndOnDoesNotReplayOldInput)
{
    InputMonitorRing ring;
    ring.prepare(512);
    ring.pushMonitorBlock(constantBlock(2, 64, 1.0f, 1.0f), 64);

    ring.setEnabled(false);
    juce::AudioBuffer<float> out(2, 64);
    out.clear();
    ring.mixMonitor(out, 64);
    EXPECT_EQ(out.getMagnitude(0, 64), 0.0f);

    // Nothing was pushed since, so any sound here would be the 64 samples from before the switch.
    ring.setEnabled(true);
    ring.mixMonitor(out, 64);
    EXPECT_EQ(out.getMagnitude(0, 64), 0.0f);
    EXPECT_EQ(ring.waiting(), 0);
}

TEST(InputMonitorRing, MixesOnlyWhatHasArrivedAndWrapsAround)
{
    InputMonitorRing ring;
    ring.prepare(512);
    const int capacity = ring.capacity();
    juce::AudioBuffer<float> sink(2, capacity);
    // Move the counters close to the end of the ring so the next block wraps.
    auto filler = constantBlock(2, capacity - 10, 0.0f, 0.0f);
    ring.pushMonitorBlock(filler, filler.getNumSamples());
    sink.clear();
    ring.mixMonitor(sink, capacity);

    // The counters stand at capacity - 10, so 10 samples go to the end of the ring and 20 to its
    // start.
    ring.pushMonitorBlock(constantBlock(2, 30, 1000.0f, 2000.0f), 30);
    juce::AudioBuffer<float> out(2, 64);
    out.clear();
    ring.mixMonitor(out, 64);
    for (int i = 0; i < 30; ++i)
    {
        EXPECT_EQ(out.getSample(0, i), 1000.0f + i);
        EXPECT_EQ(out.getSample(1, i), 2000.0f + i);
    }
    EXPECT_EQ(out.getMagnitude(30, 34), 0.0f);
}
} // namespace
