/*
 * Runs the sampler from arming or recordNow() through capture to the finished take. A test
 * prepares it, calls beginSampling() to make it active, then feeds blocks through
 * processInputBlock(), which also fills a monitor buffer; some tests pass that on to an
 * InputMonitorRing. While armed, recent input is kept as pre-roll and goes in front of the block
 * that passes the threshold. stopRecording() or the length limit ends the take, which
 * copyRecorded() returns. The last test gets its blocks from a scripted device's thread, the
 * others from the test's own loop.
 */
#include "engine/LiveSampler.h"

#include "engine/AudioInputManager.h"
#include "engine/InputMonitorRing.h"
#include "support/AllocationCounter.h"
#include "support/ScriptedInputDeviceType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace
{
using ovra::LiveSampler;

// Feeds blocks to a sampler the way an input side would and keeps what it fed.
struct Feeder
{
    // The buffers hold 8192 samples, so one feed() must not ask for more. The sampler is kept by
    // reference and must outlive the feeder.
    explicit Feeder(LiveSampler& s, int channels = 2)
        : sampler(s)
        , block(channels, 8192)
        , monitor(2, 8192)
    {
    }

    // One block whose sample i of every channel is value(i) (counted over the whole run).
    template <typename Fn>
    void feed(int numSamples, Fn value)
    {
        // fed is the position in the whole run, so a value can tell where in the stream it
        // belongs, whatever the block sizes.
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < numSamples; ++i)
                block.setSample(ch, i, value(fed + i));
        monitor.clear();
        LiveSampler::InputBlock view{block.getNumChannels(), numSamples, block.getArrayOfReadPointers()};
        sampler.processInputBlock(view, monitor);
        fed += numSamples;
    }

    // The ramp peaks at 199 * 1e-6 = 0.000199, below the lowest threshold of 0.001, so it does not
    // trigger, yet it marks each sample's place within a period of 200.
    void quiet(int numSamples)
    {
        feed(numSamples, [](int i) { return 1e-6f * static_cast<float>(i % 200); });
    }

    // Alternating signs keep the mean at 0 while each sample has magnitude 0.5, so peak and RMS
    // are both 0.5.
    void loud(int numSamples)
    {
        feed(numSamples, [](int i) { return (i % 2 == 0) ? 0.5f : -0.5f; });
    }

    LiveSampler& sampler;
    juce::AudioBuffer<float> block;
    juce::AudioBuffer<float> monitor;
    int fed = 0;
};

// A sampler running at the rate with the input stage off, so that takes hold exactly the input.
void startPlain(LiveSampler& sampler, int channels, double rate)
{
    // The stage is on by default and would alter the samples, so it is switched off before
    // anything is fed.
    LiveSampler::InputStageSwitches off;
    off.inputStage = false;
    sampler.setInputStageSwitches(off);
    sampler.prepare(channels, rate);
    sampler.beginSampling(3);
}

TEST(LiveSampler, ThresholdTriggerStartsWithThePreRollSinceArming)
{
    LiveSampler sampler;
    startPlain(sampler, 2, 44100.0);
    // 30 ms of pre-roll: 44100 * 0.03 = 1323 samples.
    ASSERT_EQ(sampler.getPreRollSize(), 1323);
    Feeder feeder(sampler);

    feeder.quiet(512); // before arming: never part of the pre-roll
    sampler.setThreshold(0.0f);
    EXPECT_EQ(sampler.getThreshold(), 0.001f);
    sampler.setArmed(true);
    for (int b = 0; b < 10; ++b)
        feeder.quiet(512);
    EXPECT_FALSE(sampler.isRecording());
    // 512 + 5120 = 5632 samples came before the trigger, more than the pre-roll holds. The take's
    // first sample was therefore fed at 5632 - 1323 = 4309, place 109 in the ramp, with the value
    // 0.000109.
    const int triggerStart = feeder.fed;
    feeder.loud(512);
    EXPECT_TRUE(sampler.isRecording());
    EXPECT_FALSE(sampler.isArmed());
    sampler.stopRecording();

    ASSERT_TRUE(sampler.hasTake());
    auto take = sampler.copyRecorded();
    ASSERT_EQ(take.getNumSamples(), 1323 + 512);
    // Oldest first: the 1323 samples before the trigger block, then the trigger block whole.
    for (int i = 0; i < 1323; ++i)
        ASSERT_EQ(take.getSample(0, i), 1e-6f * static_cast<float>((triggerStart - 1323 + i) % 200)) << i;
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(std::fabs(take.getSample(1, 1323 + i)), 0.5f) << i;
}

TEST(LiveSampler, PreRollHoldsOnlyWhatArrivedSinceArming)
{
    LiveSampler sampler;
    startPlain(sampler, 2, 44100.0);
    Feeder feeder(sampler);
    feeder.quiet(4096);
    sampler.setArmed(true);
    // The 4096 samples before arming could fill the pre-roll, but they do not count: 300 quiet
    // samples plus the trigger block of 512 make 812.
    feeder.quiet(300);
    feeder.loud(512);
    sampler.stopRecording();
    EXPECT_EQ(sampler.getRecordedLength(), 300 + 512);
}

TEST(LiveSampler, TriggeredTakeIsLongerThanRecordNowByThePreRoll)
{
    LiveSampler armed;
    LiveSampler direct;
    startPlain(armed, 2, 44100.0);
    startPlain(direct, 2, 44100.0);
    Feeder a(armed);
    Feeder d(direct);
    armed.setThreshold(0.2f);
    armed.setArmed(true);
    // 6 * 512 = 3072 quiet samples fill the armed sampler's pre-roll of 1323. Both samplers then
    // get 1536 loud ones, so the lengths are 2859 and 1536.
    for (int b = 0; b < 6; ++b)
    {
        a.quiet(512);
        d.quiet(512);
    }
    direct.recordNow();
    for (int b = 0; b < 3; ++b)
    {
        a.loud(512);
        d.loud(512);
    }
    armed.stopRecording();
    direct.stopRecording();
    EXPECT_EQ(direct.getRecordedLength(), 3 * 512);
    EXPECT_EQ(armed.getRecordedLength() - direct.getRecordedLength(), armed.getPreRollSize());
}

struct LengthCase
{
    double rate;
    float maxSeconds;
    int blockSize;
    int expectedBlocks; // blocks fed before the take is ready
    int expectedLength;
};

class LiveSamplerLength : public ::testing::TestWithParam<LengthCase>
{
};

// A maximum in seconds takes effect at a block end: 1 s at 44100 Hz is 44100 / 512 = 86.1 blocks,
// so the take ends after 87 and keeps all 44544 samples. The 60-second capture does cut: 480000 /
// 512 = 937.5, so block 938 gives only its first half.
TEST_P(LiveSamplerLength, TakeEndsAtTheFirstBlockEndPastItsLimit)
{
    const auto c = GetParam();
    LiveSampler sampler;
    startPlain(sampler, 1, c.rate);
    sampler.setMaxSeconds(c.maxSeconds);
    Feeder feeder(sampler, 1);
    sampler.recordNow();
    int blocks = 0;
    // The take must end by itself, with no stopRecording(); the block count keeps the test from
    // hanging if it does not.
    while (sampler.isRecording() && blocks < 100000)
    {
        feeder.loud(c.blockSize);
        ++blocks;
    }
    EXPECT_EQ(blocks, c.expectedBlocks);
    EXPECT_EQ(sampler.getRecordedLength(), c.expectedLength);
    EXPECT_TRUE(sampler.hasTake());
}

INSTANTIATE_TEST_SUITE_P(Limits, LiveSamplerLength,
                         ::testing::Values(LengthCase{44100.0, 1.0f, 512, 87, 44544},
                                           // No maximum: the 60-second capture, the last block cut to fit.
                                           LengthCase{8000.0, 0.0f, 512, 938, 480000},
                                           // A maximum above 60 s is the capture's 60 s.
                                           LengthCase{8000.0, 90.0f, 1000, 480, 480000}));

TEST(LiveSampler, MonoInputFillsTheFirstChannelAndIsMonitoredOnBothSides)
{
    LiveSampler sampler;
    startPlain(sampler, 2, 44100.0);
    ovra::InputMonitorRing ring;
    ring.prepare(512);
    Feeder feeder(sampler, 1);
    sampler.recordNow();
    feeder.feed(256, [](int i) { return i % 2 == 0 ? 0.25f : -0.25f; });
    // The input side pushes as many monitor channels as the input had.
    juce::AudioBuffer<float> monoMonitor(feeder.monitor.getArrayOfWritePointers(), 1, 256);
    // monoMonitor owns no samples: it points at channel 0 of the feeder's monitor buffer. Given a
    // single channel, the ring plays it on both sides.
    ring.pushMonitorBlock(monoMonitor, 256);
    sampler.stopRecording();

    // Averaging in the empty second channel would give less than 0.25.
    EXPECT_NEAR(sampler.getLevel(), 0.25f, 1e-6f) << "the level of a mono block is that channel's RMS";
    auto take = sampler.copyRecorded();
    ASSERT_EQ(take.getNumChannels(), 2);
    ASSERT_EQ(take.getNumSamples(), 256);
    EXPECT_EQ(take.getMagnitude(0, 0, 256), 0.25f);
    EXPECT_EQ(take.getMagnitude(1, 0, 256), 0.0f);

    juce::AudioBuffer<float> out(2, 256);
    out.clear();
    ring.mixMonitor(out, 256);
    EXPECT_EQ(out.getSample(0, 1), -0.25f);
    EXPECT_EQ(out.getSample(1, 1), -0.25f);
}

TEST(LiveSampler, InputAndSampleGainsMultiplyAndAreClamped)
{
    LiveSampler sampler;
    startPlain(sampler, 1, 44100.0);
    sampler.setInputGain(2.0f);
    sampler.setSampleGain(1.5f);
    Feeder feeder(sampler, 1);
    sampler.recordNow();
    // 0.1 * 2.0 * 1.5 = 0.3, so both gains are part of the recorded samples.
    feeder.feed(64, [](int) { return 0.1f; });
    sampler.stopRecording();
    EXPECT_NEAR(sampler.copyRecorded().getSample(0, 10), 0.3f, 1e-6f);

    // Values out of range are pulled to the nearest end: input gain to at most 10, sample gain and
    // maximum seconds to at least 0, threshold to at most 16.
    sampler.setInputGain(50.0f);
    sampler.setSampleGain(-1.0f);
    EXPECT_EQ(sampler.getInputGain(), 10.0f);
    EXPECT_EQ(sampler.getSampleGain(), 0.0f);
    sampler.setMaxSeconds(-3.0f);
    EXPECT_EQ(sampler.getMaxSeconds(), 0.0f);
    sampler.setThreshold(100.0f);
    EXPECT_EQ(sampler.getThreshold(), 16.0f);
}

TEST(LiveSampler, InputStageShapesTheSignalWhenSwitchedOn)
{
    LiveSampler sampler;
    sampler.prepare(1, 44100.0);
    sampler.beginSampling(0);
    // The step to 20 fed below is far under this slew limit, so the test is about the limit on
    // level.
    EXPECT_NEAR(sampler.getMaxSlewPerSample(), 294.78f, 0.01f);
    Feeder feeder(sampler, 1);
    sampler.recordNow();
    feeder.feed(512, [](int) { return 20.0f; }); // far beyond the rails
    sampler.stopRecording();
    auto take = sampler.copyRecorded();
    // An input of 20 has to peak between 9 and 11.5: held down, but not lost.
    EXPECT_LE(take.getMagnitude(0, 0, 512), 11.5f + 1e-3f);
    EXPECT_GT(take.getMagnitude(0, 0, 512), 9.0f);
}

TEST(LiveSampler, InactiveSamplerIgnoresInputAndEndDropsTheTake)
{
    LiveSampler sampler;
    startPlain(sampler, 2, 44100.0);
    Feeder feeder(sampler);
    sampler.recordNow();
    feeder.loud(512);
    sampler.stopRecording();
    ASSERT_TRUE(sampler.hasTake());
    // Ending discards even a finished take, so a caller that wants it must copy it first.
    sampler.endSampling();
    EXPECT_FALSE(sampler.hasTake());
    EXPECT_EQ(sampler.getRecordedLength(), 0);
    EXPECT_FALSE(sampler.isActive());

    sampler.recordNow();
    EXPECT_FALSE(sampler.isRecording()) << "recordNow only works while sampling";
    // Arming is tried as well, since a loud block would start a take if the inactive sampler still
    // listened.
    sampler.setArmed(true);
    feeder.loud(512);
    EXPECT_FALSE(sampler.isRecording());
}

TEST(LiveSampler, PrepareForDeviceWaitsWhileSamplingIsActive)
{
    LiveSampler sampler;
    sampler.prepare(2, 44100.0);
    sampler.beginSampling(40);
    // Pads go from 0 to 31, so 40 becomes 31.
    EXPECT_EQ(sampler.getTargetPad(), 31);
    // While sampling is active the call leaves the rate at 44100, so one take keeps one rate. The
    // same call after endSampling() takes hold, and the pre-roll follows: 48000 * 0.03 = 1440.
    sampler.prepareForDevice(1024, 48000.0);
    EXPECT_EQ(sampler.getRate(), 44100.0);
    sampler.endSampling();
    sampler.prepareForDevice(1024, 48000.0);
    EXPECT_EQ(sampler.getRate(), 48000.0);
    EXPECT_EQ(sampler.getBlockSize(), 1024);
    EXPECT_EQ(sampler.getPreRollSize(), 1440);
}

TEST(LiveSampler, InputSideAllocatesNothingOverLongRuns)
{
    LiveSampler sampler;
    sampler.prepare(2, 44100.0);
    sampler.beginSampling(0);
    ovra::InputMonitorRing ring;
    ring.prepare(512);
    juce::AudioBuffer<float> input(2, 512);
    juce::AudioBuffer<float> monitor(2, 512);
    juce::AudioBuffer<float> output(2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            input.setSample(ch, i, 0.3f * std::sin(0.05f * static_cast<float>(i + ch)));
    LiveSampler::InputBlock view{2, 512, input.getArrayOfReadPointers()};
    sampler.setThreshold(0.05f);

    int takes = 0;
    int64_t allocations = 0;
    {
        ovra::test::AllocationCounter counter;
        // 20000 blocks: several full 60-second captures, arming and triggering on the way.
        for (int block = 0; block < 20000; ++block)
        {
            // A take that has reached its limit stops recording by itself. It is counted and
            // discarded before the sampler is armed for the next one.
            if (!sampler.isRecording() && !sampler.isArmed())
            {
                if (sampler.hasTake())
                {
                    ++takes;
                    sampler.discardTake();
                }
                sampler.setArmed(true);
            }
            monitor.clear();
            sampler.processInputBlock(view, monitor);
            ring.pushMonitorBlock(monitor, 512);
            output.clear();
            ring.mixMonitor(output, 512);
        }
        // Read before the scope ends, so that the EXPECT macros below are not counted.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    // 20000 blocks are 10240000 samples and a full capture is 2646000, so at least three takes are
    // finished and counted.
    EXPECT_GE(takes, 3);
}

// --- from a scripted input device ------------------------------------------------------------

TEST(LiveSampler, RecordsAScriptedDeviceFromItsThreadWithPreRoll)
{
    using ovra::test::ScriptedInputDeviceSpec;
    ScriptedInputDeviceSpec spec;
    spec.name = "Sampling Input";
    spec.numInputs = 2;
    spec.sampleRate = 48000.0;
    spec.blockSize = 256;
    spec.silentBlocks = 4;
    spec.burstBlocks = 8;
    spec.holdUntilReleased = true;

    // The device manager owns the device type after the move, and this pointer only observes it.
    // The factory lambda sets it, so it is usable once createDeviceManager() has run the factory.
    ovra::test::ScriptedInputDeviceType* type = nullptr;
    ovra::AudioInputManager manager(
        [&]
        {
            auto deviceManager = std::make_unique<juce::AudioDeviceManager>();
            auto scripted = std::make_unique<ovra::test::ScriptedInputDeviceType>(
                "Scripted", std::vector<ScriptedInputDeviceSpec>{spec});
            type = scripted.get();
            deviceManager->addAudioDeviceType(std::move(scripted));
            return deviceManager;
        });
    manager.createDeviceManager();

    LiveSampler sampler;
    ovra::InputMonitorRing ring;
    juce::AudioBuffer<float> monitor(2, 8192);
    manager.setBlockCallback(
        [&](const float* const* channels, int numChannels, int numSamples)
        {
            // The monitor buffer holds 8192 samples, so a longer device block is cut to that
            // before anything is written.
            const int n = std::min(numSamples, monitor.getNumSamples());
            monitor.clear();
            sampler.processInputBlock({numChannels, n, channels}, monitor);
            ring.pushMonitorBlock(monitor, n);
        });

    ASSERT_TRUE(manager.openInputDevice("Sampling Input", 0, 2).ok);
    // Ring and sampler are prepared and armed before the callback is registered and the held
    // device released. Blocks arriving earlier would be missing from the pre-roll, which has to
    // contain the four silent ones.
    ring.prepare(256);
    sampler.prepare(2, 48000.0);
    sampler.beginSampling(5);
    sampler.setThreshold(0.1f);
    sampler.setArmed(true);
    manager.registerCallback();
    type->releaseHeldDevices();

    // The burst is 8 blocks; the pre-roll before it is at most 30 ms (1440 samples).
    const int burstLength = 8 * 256;
    // 1440 + 2048 = 3488 samples: even after the longest pre-roll, a take of this length contains
    // the burst to its end.
    const int wanted = 1440 + burstLength;
    // Recording happens on the device's thread, so the test polls the length. If too little
    // arrives, the deadline ends the wait and the length check below fails.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (sampler.getRecordedLength() < wanted && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The device is closed before the take is stopped and read, because its thread writes into the
    // sampler.
    manager.closeInputDevice();
    sampler.stopRecording();

    ASSERT_TRUE(sampler.hasTake());
    const auto take = sampler.copyRecorded();
    ASSERT_GE(take.getNumSamples(), wanted);
    // The silence since arming comes first (at least the four scripted blocks, at most 30 ms),
    // then the whole burst of each device channel on its own capture channel.
    int burstStart = -1;
    for (int i = 0; i < take.getNumSamples() && burstStart < 0; ++i)
        if (std::fabs(take.getSample(1, i)) > 0.05f)
            burstStart = i;
    EXPECT_GE(burstStart, 4 * 256);
    EXPECT_LE(burstStart, sampler.getPreRollSize());
    // -1 means that no burst was found; the test has to stop here, or the loop below would start
    // at a negative index.
    ASSERT_GE(burstStart, 0);
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_LT(take.getMagnitude(ch, 0, burstStart), 1e-4f) << ch;
        // The input stage is left on here, so the samples are compared with a tolerance instead of
        // exactly.
        const float burst = ScriptedInputDeviceSpec::burstValue(ch);
        for (int i = burstStart; i < burstStart + burstLength; ++i)
            ASSERT_NEAR(std::fabs(take.getSample(ch, i)), burst, 0.01f) << ch << " " << i;
    }
    // Nothing mixes from the ring in this test, so pushed monitor blocks must still be waiting.
    EXPECT_GT(ring.waiting(), 0);
    EXPECT_EQ(sampler.getTargetPad(), 5);
}
} // namespace
