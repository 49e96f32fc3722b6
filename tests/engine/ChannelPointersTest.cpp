/*
 * Checks that ChannelPointers gives direct write access to a juce::AudioBuffer without touching
 * the heap. assign cuts the requested range to the channels and samples that exist, and size then
 * tells how many pointers came out of it. The allocation tests run one 64-channel layout through
 * the helper and through a plain AudioBuffer view, so the two results can be set side by side.
 */
#include "engine/ChannelPointers.h"
#include "engine/VoicingFilters.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

TEST(ChannelPointers, PointsIntoTheBufferAndCutsToWhatExists)
{
    juce::AudioBuffer<float> buffer(64, 128);
    buffer.clear();
    ovra::ChannelPointers<64> pointers;
    // Channels 60 to 67 are asked for and only 60 to 63 exist, so four pointers remain. Each
    // starts at sample 16, which puts pointers[3][0] at channel 63, sample 16.
    pointers.assign(buffer, 60, 8, 16);
    ASSERT_EQ(pointers.size(), 4);
    pointers[3][0] = 1.0f;
    EXPECT_EQ(buffer.getSample(63, 16), 1.0f);
    // clear() marks the buffer as known silent, and JUCE skips work on such a buffer. The mark has
    // to be gone once writable pointers are handed out, or samples written through them could be
    // ignored.
    EXPECT_FALSE(buffer.hasBeenCleared());

    pointers.assign(buffer, -1, 2);
    EXPECT_EQ(pointers.size(), 0);
    // Start sample 500 lies past the 128 samples that exist, so no channel is usable.
    pointers.assign(buffer, 0, 2, 500);
    EXPECT_EQ(pointers.size(), 0);
}

// Running the output-stage filters over all 32 output pairs of a 64-channel buffer, block
// after block, allocates nothing when the channels are reached through ChannelPointers.
TEST(ChannelPointers, SixtyFourChannelStagesAllocateNothing)
{
    juce::AudioBuffer<float> outputs(64, 512);
    outputs.clear();
    ovra::VoicingFilterBank bank;
    bank.design(26040.0);
    ovra::ChannelPointers<64> pointers;

    int64_t count = 0;
    {
        ovra::test::AllocationCounter allocations;
        for (int block = 0; block < 2000; ++block)
        {
            pointers.assign(outputs, 0, 64);
            for (int pair = 0; pair < 32; ++pair)
                ovra::processFilterPair(bank.lowMid[size_t(pair)], pointers[2 * pair], pointers[2 * pair + 1],
                                        512);
        }
        count = allocations.count();
    }
    EXPECT_EQ(count, 0);
}

// Why the helper exists: a framework view over more than 32 channels allocates.
TEST(ChannelPointers, FrameworkViewOfSixtyFourChannelsAllocates)
{
    if (!ovra::test::AllocationCounter::countsMalloc())
        GTEST_SKIP() << "the C allocator is not hooked in this build";
    juce::AudioBuffer<float> outputs(64, 512);
    ovra::ChannelPointers<64> pointers;
    pointers.assign(outputs, 0, 64);
    int64_t count = 0;
    {
        ovra::test::AllocationCounter allocations;
        juce::AudioBuffer<float> view(pointers.data(), 64, 512);
        count = allocations.count();
    }
    EXPECT_GT(count, 0);
}
