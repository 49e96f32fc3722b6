#include "engine/CaptureTap.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CaptureTap, FollowsTheTransportFromArmedToFinished)
{
    ovra::CaptureTap tap;
    tap.prepare(64);
    std::vector<float> l(8, 0.25f), r(8, -0.25f);
    const float* channels[2] = {l.data(), r.data()};

    tap.writeBlock(channels, 2, 8, true);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::idle) << "not armed: nothing happens";
    tap.arm();
    tap.writeBlock(channels, 2, 8, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::armed) << "armed while stopped waits for play";
    EXPECT_EQ(tap.getCapturedFrames(), 0u);
    tap.writeBlock(channels, 2, 8, true);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::capturing);
    EXPECT_EQ(tap.getCapturedFrames(), 8u);
    tap.writeBlock(channels, 2, 8, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::finished);

    std::vector<float> outL(16), outR(16);
    EXPECT_EQ(tap.read(outL.data(), outR.data(), 16), 8);
    EXPECT_EQ(outL[7], 0.25f);
    EXPECT_EQ(outR[7], -0.25f);
}

// A view with no channel (a device without outputs) must not be read at all; one channel
// feeds both sides of the capture.
TEST(CaptureTap, ViewsWithFewChannelsAreHandledSafely)
{
    ovra::CaptureTap tap;
    tap.prepare(64);
    tap.arm();
    tap.writeBlock(nullptr, 0, 8, true);
    EXPECT_EQ(tap.getCapturedFrames(), 0u);
    EXPECT_EQ(tap.getDroppedFrames(), 8u);

    std::vector<float> mono(8, 0.5f);
    const float* channels[1] = {mono.data()};
    tap.writeBlock(channels, 1, 8, true);
    std::vector<float> outL(8), outR(8);
    ASSERT_EQ(tap.read(outL.data(), outR.data(), 8), 8);
    EXPECT_EQ(outL[3], 0.5f);
    EXPECT_EQ(outR[3], 0.5f);
}

TEST(CaptureTap, FullRingDropsWholeBlocksAndWrapsCleanly)
{
    ovra::CaptureTap tap;
    tap.prepare(20);
    tap.arm();
    std::vector<float> block(8);
    const float* channels[2] = {block.data(), block.data()};
    std::vector<float> outL(20), outR(20);
    float next = 0.0f;
    float expected = 0.0f;
    for (int round = 0; round < 10; ++round)
    {
        for (auto& x : block)
            x = next++;
        tap.writeBlock(channels, 2, 8, true);
        const int got = tap.read(outL.data(), outR.data(), 20);
        for (int i = 0; i < got; ++i)
            ASSERT_EQ(outL[static_cast<size_t>(i)], expected++);
    }
    EXPECT_EQ(tap.getDroppedFrames(), 0u);

    for (int i = 0; i < 3; ++i)
        tap.writeBlock(channels, 2, 8, true);
    EXPECT_EQ(tap.getCapturedFrames(), 80u + 16u);
    EXPECT_EQ(tap.getDroppedFrames(), 8u) << "19 free frames take two blocks of 8, not a third";
}

TEST(CaptureTap, PrepareAbortsARunningCaptureAndKeepsItsRing)
{
    ovra::CaptureTap tap;
    tap.prepare(32);
    tap.arm();
    tap.prepare(64);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::idle);
    EXPECT_TRUE(tap.wasAborted());
    EXPECT_EQ(tap.getCapacity(), 32);
}
