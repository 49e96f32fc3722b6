/*
 * Feeds counting sample blocks through a LiveInputHandOver and checks what comes out at the
 * LiveSampler, at the InputMonitorRing and in the drop counters. Input goes in with pushInputBlock
 * and waits in a ring until deliver takes it on to both receivers. The fixture prepares one
 * sampler, monitor and hand-over at equal rates, and tests that need another rate or channel count
 * prepare their own setup. A test that reads a recording back starts it before pushing, delivers,
 * then calls stopRecording before copyRecorded.
 */
#include "processor/LiveInputHandOver.h"

#include "engine/InputMonitorRing.h"
#include "engine/LiveSampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace ovra
{
namespace
{
// A stereo block whose samples count up from `start` (left) and down (right), so that a lost,
// doubled or reordered frame shows in the recording.
struct CountingBlock
{
    explicit CountingBlock(int frames)
        : left(static_cast<size_t>(frames))
        , right(static_cast<size_t>(frames))
    {
    }
    // The tests rebuild expected values with this same float expression, so they can compare
    // exactly. fill(1000) makes left[0] equal to 1000 * 1.0e-5f and right[0] its negative.
    void fill(int start)
    {
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = static_cast<float>(start + static_cast<int>(i)) * 1.0e-5f;
            right[i] = -left[i];
        }
    }
    // The returned array is a member, so the pointers hold only while this block lives and its
    // vectors keep their size.
    const float* const* pointers()
    {
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }
    std::vector<float> left, right;
    const float* channels[2] = {};
};

class LiveInputHandOverTest : public testing::Test
{
protected:
    LiveInputHandOverTest()
    {
        sampler.prepare(2, 48000.0);
        LiveSampler::InputStageSwitches plain;
        // The tests compare recorded samples with the pushed ones by exact equality, so the input
        // stage is off.
        plain.inputStage = false;
        sampler.setInputStageSwitches(plain);
        monitor.prepare(512);
        handOver.prepare(2, 48000.0, 48000.0);
    }

    // A failed ASSERT_TRUE returns from this helper alone; the calling test body goes on.
    void startRecording()
    {
        sampler.beginSampling(0);
        sampler.recordNow();
        ASSERT_TRUE(sampler.isRecording());
    }

    LiveSampler sampler;
    InputMonitorRing monitor;
    LiveInputHandOver handOver;
};

TEST_F(LiveInputHandOverTest, EveryBlockReachesTheSamplerWhileTheRenderRuns)
{
    startRecording();
    constexpr int blocks = 200;
    constexpr int frames = 256;

    // The render holds its lock for most of the time, as a busy render does; the input must
    // neither wait for it nor lose a block to it. The pauses only mix the two threads' turns:
    // the ring holds all 200 blocks, so no turn of events can drop one.
    std::mutex renderLock;
    std::atomic<bool> inputDone{false};
    std::thread render([&] {
        while (!inputDone.load())
        {
            const std::lock_guard<std::mutex> rendering(renderLock);
            handOver.deliver(sampler, monitor);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    std::thread input([&] {
        CountingBlock block(frames);
        for (int b = 0; b < blocks; ++b)
        {
            // Each block starts where the last one ended (0, 256, 512 and so on), so the recording
            // should be one unbroken ramp of 51200 frames.
            block.fill(b * frames);
            handOver.pushInputBlock(block.pointers(), 2, frames);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        // Set after the last push, so the render loop keeps delivering for as long as input can
        // still arrive.
        inputDone.store(true);
    });
    input.join();
    render.join();
    // The render's last deliver may have run before the last push, so what is left is drained
    // here. Both threads are joined by now, so no other deliver runs at the same time.
    handOver.deliver(sampler, monitor);
    sampler.stopRecording();

    EXPECT_EQ(handOver.blocksDroppedWhilePaused(), 0);
    EXPECT_EQ(handOver.blocksDroppedRingFull(), 0);
    const auto take = sampler.copyRecorded();
    ASSERT_EQ(take.getNumSamples(), blocks * frames);
    ASSERT_EQ(take.getNumChannels(), 2);
    // Mismatches are counted, so one lost frame gives one failure here instead of thousands.
    int wrong = 0;
    for (int i = 0; i < take.getNumSamples(); ++i)
        if (take.getSample(0, i) != static_cast<float>(i) * 1.0e-5f || take.getSample(1, i) != -take.getSample(0, i))
            ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(LiveInputHandOverTest, PausedInputIsDroppedAndCountedAndStaleInputIsThrownAway)
{
    startRecording();
    CountingBlock block(256);
    block.fill(0);
    for (int i = 0; i < 3; ++i)
        handOver.pushInputBlock(block.pointers(), 2, 256);

    handOver.pause(); // a re-prepare, an offline render or a stop
    handOver.pushInputBlock(block.pointers(), 2, 256);
    handOver.pushInputBlock(block.pointers(), 2, 256);
    EXPECT_EQ(handOver.blocksDroppedWhilePaused(), 2);
    handOver.resume();

    // A different start value tells fresh input from the stale blocks, which began at 0.
    block.fill(1000);
    handOver.pushInputBlock(block.pointers(), 2, 256);
    EXPECT_EQ(handOver.deliver(sampler, monitor), 256);
    // The three blocks queued before the pause are discarded, 768 frames. The two refused during
    // it never entered the ring and count only as dropped.
    EXPECT_EQ(handOver.framesDiscarded(), 3 * 256);
    EXPECT_EQ(handOver.waitingFrames(), 0);

    sampler.stopRecording();
    const auto take = sampler.copyRecorded();
    ASSERT_EQ(take.getNumSamples(), 256);
    EXPECT_EQ(take.getSample(0, 0), 1000 * 1.0e-5f);
}

TEST_F(LiveInputHandOverTest, AFullRingDropsWholeBlocksAndCountsThem)
{
    CountingBlock block(4096);
    block.fill(0);
    // Nothing calls deliver here, so the ring only fills. After `fit` whole blocks the next two
    // are refused, and the waiting count shows that no part of them was stored.
    const int fit = LiveInputHandOver::ringFrames / 4096;
    for (int i = 0; i < fit + 2; ++i)
        handOver.pushInputBlock(block.pointers(), 2, 4096);
    EXPECT_EQ(handOver.waitingFrames(), fit * 4096);
    EXPECT_EQ(handOver.blocksDroppedRingFull(), 2);
}

TEST_F(LiveInputHandOverTest, InputIsBroughtToTheMachineRateForTheMonitor)
{
    struct Case
    {
        double deviceRate;
        int convertedBlock;
    };
    // ceil(max(26040 / rate, 1) x 8192) + 16 output samples per call.
    for (const auto& c : {Case{48000.0, 8192 + 16}, Case{22050.0, 9675 + 16}})
    {
        SCOPED_TRACE(c.deviceRate);
        LiveSampler caseSampler;
        caseSampler.prepare(2, c.deviceRate);
        caseSampler.beginSampling(0);
        InputMonitorRing caseMonitor;
        caseMonitor.prepare(4096);
        LiveInputHandOver caseHandOver;
        caseHandOver.prepare(2, c.deviceRate, 26040.0);
        EXPECT_EQ(caseHandOver.convertedBlockSize(), c.convertedBlock);

        CountingBlock block(512);
        block.fill(0);
        constexpr int blocks = 20;
        for (int i = 0; i < blocks; ++i)
        {
            caseHandOver.pushInputBlock(block.pointers(), 2, 512);
            caseHandOver.deliver(caseSampler, caseMonitor);
        }
        // 10240 input frames become about 5555 at 48000 Hz and about 12093 at 22050 Hz. The count
        // need not be exact, hence the tolerance of 48 frames.
        const double expected = blocks * 512 * 26040.0 / c.deviceRate;
        EXPECT_NEAR(caseMonitor.waiting(), expected, 48.0);
    }
}

TEST_F(LiveInputHandOverTest, MonoInputFeedsAMonoSampler)
{
    LiveSampler mono;
    mono.prepare(1, 48000.0);
    mono.setInputStageSwitches(sampler.getInputStageSwitches());
    mono.beginSampling(0);
    mono.recordNow();
    // Prepares the fixture's hand-over again, from two channels to one; channels() must follow.
    handOver.prepare(1, 48000.0, 48000.0);
    EXPECT_EQ(handOver.channels(), 1);

    CountingBlock block(128);
    block.fill(5);
    handOver.pushInputBlock(block.pointers(), 1, 128);
    EXPECT_EQ(handOver.deliver(mono, monitor), 128);
    mono.stopRecording();
    const auto take = mono.copyRecorded();
    ASSERT_EQ(take.getNumChannels(), 1);
    ASSERT_EQ(take.getNumSamples(), 128);
    // The last frame holds 5 + 127 = 132 steps.
    EXPECT_EQ(take.getSample(0, 127), 132 * 1.0e-5f);
}
} // namespace
} // namespace ovra
