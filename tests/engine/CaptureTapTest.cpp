/*
 * Feeds a CaptureTap hand-made blocks and follows it from armed through capturing, and ringingOut
 * when a tail is set, to finished. writeBlock takes the audio together with the transport's
 * playing flag and moves the state, while read takes the captured frames out of a ring that
 * prepare sizes. The tests count in blocks of 8 frames, so ring space, quiet spans and tail limits
 * can be worked out by hand.
 */
#include "engine/AudioEngine.h"
#include "engine/CaptureTap.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // No tail was set, so the first stopped block ends the capture at once and adds no frames.
    tap.writeBlock(channels, 2, 8, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::finished);

    std::vector<float> outL(16), outR(16);
    // Sixteen frames are asked for, but read returns only the 8 that were captured.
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
    // Zero channels with a null pointer: the 8 frames are counted as dropped, and the capture can
    // still take the next block.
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
    // A capacity of 20 holds at most 19 frames at once. As 8 does not divide 20, the blocks soon
    // straddle the end of the ring.
    tap.prepare(20);
    tap.arm();
    std::vector<float> block(8);
    const float* channels[2] = {block.data(), block.data()};
    std::vector<float> outL(20), outR(20);
    float next = 0.0f;
    float expected = 0.0f;
    for (int round = 0; round < 10; ++round)
    {
        // The samples count upwards across all rounds, so a lost, repeated or misplaced frame
        // breaks the sequence at the read.
        for (auto& x : block)
            x = next++;
        tap.writeBlock(channels, 2, 8, true);
        const int got = tap.read(outL.data(), outR.data(), 20);
        for (int i = 0; i < got; ++i)
            ASSERT_EQ(outL[static_cast<size_t>(i)], expected++);
    }
    EXPECT_EQ(tap.getDroppedFrames(), 0u);

    // Nothing is read here: two blocks fill 16 frames, a third would need 24, and it is dropped
    // whole rather than cut to the 3 frames left.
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
    // An armed capture counts as running: the second prepare aborts it and leaves the capacity at
    // 32 instead of 64.
    tap.prepare(64);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::idle);
    EXPECT_TRUE(tap.wasAborted());
    EXPECT_EQ(tap.getCapacity(), 32);
}

namespace
{
// Blocks of one level on both channels.
struct LevelBlocks
{
    explicit LevelBlocks(int n) : left(static_cast<size_t>(n)), right(static_cast<size_t>(n)) {}
    // The right channel gets the negated level, so the two sides differ unless the level is zero.
    void write(ovra::CaptureTap& tap, float level, bool playing)
    {
        std::fill(left.begin(), left.end(), level);
        std::fill(right.begin(), right.end(), -level);
        const float* channels[2] = {left.data(), right.data()};
        tap.writeBlock(channels, 2, static_cast<int>(left.size()), playing, false, chainHold);
    }
    int chainHold = 0; // the silence the engine's chains say they may still sound after
    std::vector<float> left, right;
};
} // namespace

// After the transport stops, the tap takes the tail until the output has been silent for the
// tail's quiet span; sound in the tail starts that span again.
TEST(CaptureTap, AfterStopTheTailIsTakenUntilItHasBeenQuietLongEnough)
{
    ovra::CaptureTap tap;
    tap.prepare(4096);
    tap.clearCounters();
    // A quiet span of 32 frames, or four blocks, ends the tail; 1000 frames is its limit, out of
    // reach here.
    tap.setTail(32, 1000);
    tap.arm();
    LevelBlocks blocks(8);
    blocks.write(tap, 0.5f, true);
    blocks.write(tap, 0.25f, false); // stopped: the tail rings
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::ringingOut);
    for (int i = 0; i < 3; ++i)
        blocks.write(tap, 0.0f, false);
    blocks.write(tap, 0.01f, false); // an echo: the quiet span begins again
    // Half the threshold is not zero but still counts as silence.
    for (int i = 0; i < 3; ++i)
        blocks.write(tap, ovra::CaptureTap::tailSilenceLevel * 0.5f, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::ringingOut) << "24 quiet frames, 32 asked for";
    blocks.write(tap, 0.0f, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::finished);
    EXPECT_FALSE(tap.wasTailCut());
    // One ringing block, three quiet, the echo, three quiet and the last one make nine.
    EXPECT_EQ(tap.getTailFrames(), 9u * 8u);
    EXPECT_EQ(tap.getCapturedFrames(), 10u * 8u) << "the played block and the whole tail";

    blocks.write(tap, 0.5f, false);
    EXPECT_EQ(tap.getCapturedFrames(), 10u * 8u) << "nothing after the end";
    std::vector<float> outL(80), outR(80);
    ASSERT_EQ(tap.read(outL.data(), outR.data(), 80), 80);
    EXPECT_EQ(outL[8], 0.25f);
    // Frame 39 is the last of the three zero blocks (16 to 39), and the echo starts at 40.
    EXPECT_EQ(outL[39], 0.0f);
    EXPECT_EQ(outL[40], 0.01f);
}

// The effect chains' word counts too: while they say an echo may still follow a silence, the
// quiet span is that silence (and never ends while a chain still rings its tail); the tail is
// then over at its limit, and says so.
TEST(CaptureTap, TheTailWaitsAsLongAsTheEffectChainsMayStillSound)
{
    const struct
    {
        const char* name;
        int chainHold;
        // With a quiet span of 32 frames and no hold, 32 / 8 gives 4 blocks. A hold of 60 needs 8,
        // since 7 blocks are only 56 frames.
        int quietBlocksToFinish; // -1: only the limit ends it
    } cases[] = {
        {"no chain tail", 0, 4},
        {"an echo may follow 60 frames of silence", 60, 8},
        {"a chain still rings its tail", ovra::AudioEngine::chainsRingOn, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ovra::CaptureTap tap;
        tap.prepare(4096);
        tap.clearCounters();
        tap.setTail(32, 200);
        tap.arm();
        LevelBlocks blocks(8);
        blocks.chainHold = c.chainHold;
        blocks.write(tap, 0.5f, true);
        int quietBlocks = 0;
        // The tap is still capturing until it sees a stopped block, so the second condition forces
        // the first pass.
        while (tap.getState() == ovra::CaptureTap::ringingOut || quietBlocks == 0)
        {
            blocks.write(tap, 0.0f, false);
            ++quietBlocks;
            // Keeps a tail that fails to end from looping for ever.
            ASSERT_LT(quietBlocks, 100);
        }
        EXPECT_EQ(tap.getState(), ovra::CaptureTap::finished);
        if (c.quietBlocksToFinish > 0)
        {
            EXPECT_EQ(quietBlocks, c.quietBlocksToFinish);
            EXPECT_FALSE(tap.wasTailCut());
        }
        else
        {
            // The limit of 200 frames is reached after 25 blocks.
            EXPECT_EQ(quietBlocks, 200 / 8);
            EXPECT_TRUE(tap.wasTailCut()) << "cut at the limit, and told";
        }
    }
}

TEST(CaptureTap, ATailThatStillSoundsAtItsLimitEndsThereAndSaysSo)
{
    ovra::CaptureTap tap;
    tap.prepare(4096);
    tap.clearCounters();
    // The limit of 40 frames is five blocks: after four loud ones, 32 frames, the tail still
    // rings, and the fifth ends it.
    tap.setTail(16, 40);
    tap.arm();
    LevelBlocks blocks(8);
    blocks.write(tap, 0.5f, true);
    for (int i = 0; i < 4; ++i)
        blocks.write(tap, 0.1f, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::ringingOut);
    blocks.write(tap, 0.1f, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::finished);
    EXPECT_TRUE(tap.wasTailCut());
    EXPECT_EQ(tap.getTailFrames(), 40u);

    // The next capture starts with none of it.
    tap.clearCounters();
    EXPECT_FALSE(tap.wasTailCut());
    EXPECT_EQ(tap.getTailFrames(), 0u);
}

TEST(CaptureTap, PlayingAgainDuringTheTailGoesOnWithTheTake)
{
    ovra::CaptureTap tap;
    tap.prepare(4096);
    tap.clearCounters();
    tap.setTail(16, 1000);
    tap.arm();
    LevelBlocks blocks(8);
    blocks.write(tap, 0.5f, true);
    blocks.write(tap, 0.0f, false);
    ASSERT_EQ(tap.getState(), ovra::CaptureTap::ringingOut);
    blocks.write(tap, 0.5f, true);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::capturing);
    // Had the 8 quiet frames from the first stop been kept, this block would complete the 16 and
    // finish the capture.
    blocks.write(tap, 0.0f, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::ringingOut) << "the quiet span starts again at the second stop";
    blocks.write(tap, 0.0f, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::finished);
    // The silent block between the two played ones belongs to the take as well.
    EXPECT_EQ(tap.getCapturedFrames(), 5u * 8u);

    // A cancel during the tail wins over the render.
    tap.clearCounters();
    tap.arm();
    blocks.write(tap, 0.5f, true);
    blocks.write(tap, 0.0f, false);
    // The stopped block after the reset must not bring the capture back or finish it.
    tap.reset();
    blocks.write(tap, 0.0f, false);
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::idle);
    tap.arm();
    blocks.write(tap, 0.5f, true);
    blocks.write(tap, 0.0f, false);
    // The size is unchanged, yet prepare still aborts.
    tap.prepare(4096);
    EXPECT_TRUE(tap.wasAborted()) << "a re-prepared engine aborts a ringing capture";
    EXPECT_EQ(tap.getState(), ovra::CaptureTap::idle);
}
