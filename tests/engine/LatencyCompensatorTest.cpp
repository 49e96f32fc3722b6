/*
 * Checks the delays that line up pads within a group, and groups with each other, when their
 * latencies differ. A test fills a Latencies table, lets compute() turn it into delays, then sends
 * signal through delayPad or delayGroup, which change the buffer in place; delayRow takes its
 * delay as an argument instead. prepare() comes first, and since it drops pad and group delays,
 * remembered groups and line contents, compute() has to follow it. Pads count from 0 and groups
 * from 1, with group 0 standing for no group.
 */
#include "engine/LatencyCompensator.h"

#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace
{
// Input tables for 32 pads and 32 groups, all zero at the start. groups is indexed by group number
// minus one, so groups[1] belongs to group 2; padGroups holds the group number itself, with 0 for
// a pad in no group.
struct Latencies
{
    std::array<int, 32> pads{};
    std::array<int, 32> groups{};
    std::array<int, 32> padGroups{};

    void compute(ovra::LatencyCompensator& lc) const
    {
        lc.computeDelays(pads.data(), groups.data(), padGroups.data(), 32, 32);
    }
};

// An impulse at sample 0 of a long stream, delayed in blocks; returns the output stream.
std::vector<float> runImpulse(ovra::LatencyCompensator& lc, int pad, const std::vector<int>& blocks)
{
    std::vector<float> out;
    int done = 0;
    for (int n : blocks)
    {
        juce::AudioBuffer<float> b(2, n);
        b.clear();
        // Only the first block carries the impulse; later ones are silent and push it out of the
        // line. The blocks must add up to more than the delay, or the output holds no impulse at
        // all.
        if (done == 0)
        {
            b.setSample(0, 0, 1.0f);
            b.setSample(1, 0, 1.0f);
        }
        lc.delayPad(pad, b, 0, n);
        for (int i = 0; i < n; ++i)
            out.push_back(b.getSample(0, i));
        done += n;
    }
    return out;
}
} // namespace

// A pad of a group is delayed to line up with the slowest pad of that group, up to 8192 samples;
// an impulse through it comes out exactly that late whatever the block sizes.
TEST(LatencyCompensator, PadsOfAGroupLineUpWithTheSlowestPadUpToTheLimit)
{
    // Forty blocks of 256 are 10240 samples, enough for the impulse to come out after the limit of
    // 8192, to which the 9000 is cut.
    const struct
    {
        const char* name;
        int blockSize, slowestLatency, group, expectedDelay;
        std::vector<int> blocks;
    } cases[] = {
        {"line up with the slowest pad", 512, 100, 1, 100, ovra::test::randomSplits(2048, 300, 11)},
        {"limited to 8192", 256, 9000, 4, 8192, std::vector<int>(40, 256)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ovra::LatencyCompensator lc;
        lc.prepare(c.blockSize, 48000.0);
        Latencies l;
        // Pad 1 has no latency of its own, so it waits the whole difference: 100 - 0 = 100. Pad 0
        // is the slowest and waits 0.
        l.pads[0] = c.slowestLatency;
        l.padGroups[0] = c.group;
        l.padGroups[1] = c.group;
        l.compute(lc);
        EXPECT_EQ(lc.padDelay(0), 0);
        EXPECT_EQ(lc.padDelay(1), c.expectedDelay);
        EXPECT_TRUE(lc.isActive());

        const auto out = runImpulse(lc, 1, c.blocks);
        EXPECT_EQ(ovra::test::firstNonZero(out.data(), int(out.size())), c.expectedDelay);
        EXPECT_FLOAT_EQ(out[size_t(c.expectedDelay)], 1.0f);
    }
}

TEST(LatencyCompensator, GroupsLineUpWithTheSlowestGroupPath)
{
    ovra::LatencyCompensator lc;
    lc.prepare(512, 48000.0);
    Latencies l;
    l.padGroups[0] = 1;
    l.padGroups[1] = 2;
    l.groups[1] = 300; // group 2's chain
    l.compute(lc);
    // Group 1's path has latency 0 and group 2's has 300, so group 1 waits and group 2 does not.
    EXPECT_EQ(lc.groupDelay(1), 300);
    EXPECT_EQ(lc.groupDelay(2), 0);
    EXPECT_EQ(lc.groupDelay(3), 0); // no pad maps to it
    // 0 and 33 lie outside the groups 1 to 32 and get a delay of 0.
    EXPECT_EQ(lc.groupDelay(0), 0);
    EXPECT_EQ(lc.groupDelay(33), 0);
}

TEST(LatencyCompensator, AChangedDelayStartsFromSilence)
{
    ovra::LatencyCompensator lc;
    lc.prepare(64, 48000.0);
    Latencies l;
    l.pads[0] = 64;
    l.padGroups[0] = 1;
    l.padGroups[1] = 1;
    l.compute(lc);

    juce::AudioBuffer<float> ones(2, 64);
    for (int i = 0; i < 4; ++i)
    {
        // delayPad overwrites the buffer, so the ones are filled in again before each call.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill(ones.getWritePointer(ch), 1.0f, 64);
        lc.delayPad(1, ones, 0, 64);
    }
    // The delay drops from 64 to 32. If the line kept its contents, the first 32 samples would be
    // ones from the earlier blocks; zeros show that it was emptied.
    l.pads[0] = 32;
    l.compute(lc);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill(ones.getWritePointer(ch), 1.0f, 64);
    lc.delayPad(1, ones, 0, 64);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(ones.getSample(0, i), 0.0f) << i;
    for (int i = 32; i < 64; ++i)
        EXPECT_EQ(ones.getSample(0, i), 1.0f) << i;
}

// Every kind of line holds a full line of signal, then the compensator is prepared again and
// given the same delay: what comes out first is silence, not the old signal.
TEST(LatencyCompensator, ASecondPrepareForgetsWhatEveryLineHeld)
{
    // The delay is longer than a block, so signal must survive from one call to the next. The same
    // delay is set again before each block, and a line emptied by that would never let the signal
    // through.
    constexpr int delay = 100;
    constexpr int blockSize = 64;
    const struct
    {
        const char* name;
        std::function<void(ovra::LatencyCompensator&, juce::AudioBuffer<float>&)> run;
    } cases[] = {
        {"pad line",
         [](ovra::LatencyCompensator& lc, juce::AudioBuffer<float>& b)
         {
             Latencies l;
             l.pads[0] = delay;
             l.padGroups[0] = 1;
             l.padGroups[1] = 1;
             l.compute(lc);
             lc.delayPad(1, b, 0, b.getNumSamples());
         }},
        {"group line",
         [](ovra::LatencyCompensator& lc, juce::AudioBuffer<float>& b)
         {
             Latencies l;
             l.padGroups[0] = 1;
             l.padGroups[1] = 2;
             l.groups[1] = delay;
             l.compute(lc);
             lc.delayGroup(1, b, 0, b.getNumSamples());
         }},
        {"instrument row line", [](ovra::LatencyCompensator& lc, juce::AudioBuffer<float>& b)
         { lc.delayRow(3, delay, b, 0, b.getNumSamples()); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ovra::LatencyCompensator lc;
        lc.prepare(blockSize, 48000.0);
        juce::AudioBuffer<float> b(2, blockSize);
        // Four blocks are 256 samples, so the last one read back was fed at 255 - 100 = 155 and is
        // 1.
        for (int block = 0; block < 4; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill(b.getWritePointer(ch), 1.0f, blockSize);
            c.run(lc, b);
        }
        ASSERT_EQ(b.getSample(0, blockSize - 1), 1.0f); // the line is full of signal

        lc.prepare(blockSize, 48000.0);
        std::vector<float> out;
        // Only silence goes in, and 2 * 64 = 128 samples reach past the delay of 100, so an old
        // sample would come out here. A result of -1 means that no sample was nonzero.
        for (int block = 0; block < 2; ++block)
        {
            b.clear();
            c.run(lc, b);
            for (int ch = 0; ch < 2; ++ch)
                out.insert(out.end(), b.getReadPointer(ch), b.getReadPointer(ch) + blockSize);
        }
        EXPECT_EQ(ovra::test::firstNonZero(out.data(), int(out.size())), -1);
    }
}

TEST(LatencyCompensator, OnlyTheFirstTwoChannelsAreDelayed)
{
    ovra::LatencyCompensator lc;
    lc.prepare(128, 48000.0);
    Latencies l;
    l.pads[0] = 10;
    l.padGroups[0] = 1;
    l.padGroups[1] = 1;
    l.compute(lc);

    for (int channels : {1, 4})
    {
        // prepare() sets the delays back to 0 and empties the line of the previous round's signal,
        // so compute() must run again before delayPad.
        lc.prepare(128, 48000.0);
        l.compute(lc);
        juce::AudioBuffer<float> b(channels, 128);
        b.clear();
        for (int ch = 0; ch < channels; ++ch)
            b.setSample(ch, 0, 1.0f);
        lc.delayPad(1, b, 0, 128);
        EXPECT_EQ(ovra::test::firstNonZero(b.getReadPointer(0), 128), 10);
        if (channels == 4)
        {
            EXPECT_EQ(ovra::test::firstNonZero(b.getReadPointer(1), 128), 10);
            EXPECT_EQ(ovra::test::firstNonZero(b.getReadPointer(2), 128), 0);
            EXPECT_EQ(ovra::test::firstNonZero(b.getReadPointer(3), 128), 0);
        }
    }
}

TEST(LatencyCompensator, APadKeepsItsGroupAfterItFallsSilent)
{
    ovra::LatencyCompensator lc;
    lc.prepare(512, 48000.0);
    Latencies l;
    l.pads[0] = 50;
    l.padGroups[0] = 2;
    l.padGroups[1] = 2;
    l.compute(lc);
    // Group 0 does not take the pad out of group 2: its latency of 50 still counts there, so pad
    // 1's delay does not jump when pad 0 stops. prepare() below does forget the group.
    l.padGroups[0] = 0; // pad 0 stops sounding
    l.compute(lc);
    EXPECT_EQ(lc.padGroup(0), 2);
    EXPECT_EQ(lc.padDelay(1), 50);

    lc.prepare(512, 48000.0);
    EXPECT_EQ(lc.padGroup(0), 0);
    EXPECT_EQ(lc.padDelay(1), 0);
    EXPECT_FALSE(lc.isActive());
}

TEST(LatencyCompensator, InstrumentRowDelaysByTheGivenAmountAndIgnoresBadPads)
{
    ovra::LatencyCompensator lc;
    lc.prepare(256, 48000.0);
    juce::AudioBuffer<float> b(2, 256);
    b.clear();
    b.setSample(0, 0, 1.0f);
    lc.delayRow(3, 77, b, 0, 256);
    EXPECT_EQ(ovra::test::firstNonZero(b.getReadPointer(0), 256), 77);

    juce::AudioBuffer<float> untouched(2, 16);
    untouched.clear();
    untouched.setSample(0, 0, 1.0f);
    // Row 32, pad -1 and group 0 are each just outside the valid range, and the impulse must stay
    // where it is.
    lc.delayRow(32, 5, untouched, 0, 16);
    lc.delayPad(-1, untouched, 0, 16);
    lc.delayGroup(0, untouched, 0, 16);
    EXPECT_EQ(untouched.getSample(0, 0), 1.0f);
}

TEST(LatencyCompensator, DelayedStreamEqualsTheInputShiftedForAnyBlockSplit)
{
    for (uint32_t seed = 1; seed <= 6; ++seed)
    {
        ovra::LatencyCompensator lc;
        lc.prepare(512, 44100.0);
        Latencies l;
        l.pads[0] = int(37 * seed);
        l.padGroups[0] = 1;
        l.padGroups[1] = 1;
        l.compute(lc);
        const int delay = l.pads[0]; // pad 1 lines up with the slowest pad of its group

        juce::AudioBuffer<float> input(2, 10000);
        ovra::test::fillNoise(input, seed, 1.0f);
        juce::AudioBuffer<float> work;
        work.makeCopyOf(input);
        int start = 0;
        for (int n : ovra::test::randomSplits(10000, 512, seed))
        {
            // The whole stream lies in one buffer, and each call delays the next n samples in
            // place, beginning at start.
            lc.delayPad(1, work, start, n);
            start += n;
        }
        // A delay only moves samples, so the comparison is exact. For seed 1 the delay is 37:
        // outputs 0 to 36 are silent and output 100 equals input 63. The loop ends at the first
        // mismatch.
        bool shifted = true;
        for (int i = 0; i < 10000 && shifted; ++i)
            shifted = work.getSample(1, i) == (i < delay ? 0.0f : input.getSample(1, i - delay));
        EXPECT_TRUE(shifted) << seed;
    }
}

TEST(LatencyCompensator, LongRunsAllocateNothing)
{
    ovra::LatencyCompensator lc;
    lc.prepare(512, 48000.0);
    Latencies l;
    juce::AudioBuffer<float> b(2, 512);
    ovra::test::fillNoise(b, 1, 0.5f);
    int64_t count = 0;
    {
        // Counting starts once the buffer and tables exist, and the result is read out before the
        // EXPECT, so test setup and reporting stay out of the count.
        ovra::test::AllocationCounter allocations;
        for (int block = 0; block < 5000; ++block)
        {
            for (int p = 0; p < 32; ++p)
            {
                l.pads[size_t(p)] = (block / 100 + p * 13) % 9000;
                l.padGroups[size_t(p)] = 1 + p % 4;
            }
            l.compute(lc);
            for (int p = 0; p < 8; ++p)
                lc.delayPad(p, b, 0, 512);
            lc.delayGroup(1 + block % 32, b, 0, 512);
            // A row comes round every 32 blocks with another delay, so changing a delay is part of
            // what must not allocate.
            lc.delayRow(block % 32, block % 700, b, 0, 512);
        }
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
}
