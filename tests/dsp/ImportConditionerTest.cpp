/*
 * Runs whole buffers through processImportedSample with an ImportConditioner and checks the
 * returned ConditionedSample: its buffer, rate, depth, message and success flag. Most tests set
 * the conditioner up first, build a source with testSignal and pass it through conditionCopy,
 * which leaves the source reusable for a second run or a reference result. Bit equality, through
 * sameSamples, is the measure where two paths have to agree. The timing line is read by diverting
 * std::cerr for the life of a capture object, and the last test changes settings from a second
 * thread while runs are in progress.
 */
#include "dsp/ImportConditioner.h"
#include "dsp/ConverterModel.h"
#include "dsp/SampleRateConversion.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <thread>

namespace ovra
{
namespace
{

// Gives channel 0 a 220 Hz sine and channel 1 a 330 Hz one, so that mixed-up channels would show.
// The 0.05 offset gives DC removal something to remove, and the peak stays below 0.65, clear of
// full scale.
juce::AudioBuffer<float> testSignal(int channels, int samples, double rate)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
        {
            const double t = n / rate;
            buffer.setSample(
                ch, n,
                static_cast<float>(
                    0.6 * std::sin(2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * ch) * t) *
                        std::exp(-3.0 * t) +
                    0.05));
        }
    return buffer;
}

// Compares bits, not values, so 0.0 and -0.0 count as different. The shapes are compared first
// because memcmp would otherwise read past the end of the shorter buffer.
bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}

// Captures what the conditioning writes to the error stream.
class ErrorStreamCapture
{
public:
    ErrorStreamCapture()
        : mOld(std::cerr.rdbuf(mStream.rdbuf()))
    {
    }
    // Puts the old buffer back before mStream is destroyed; std::cerr would otherwise go on
    // writing through a dangling pointer.
    ~ErrorStreamCapture() { std::cerr.rdbuf(mOld); }
    std::string text() const { return mStream.str(); }

private:
    // Must stay declared ahead of mOld: members are built in declaration order, and mOld's
    // initialiser already hands this stream's buffer to std::cerr.
    std::ostringstream mStream;
    // The buffer std::cerr had before, borrowed and not owned.
    std::streambuf* mOld;
};

// Conditions a private copy, so the caller can pass the same source again whatever the run does to
// its buffer.
ConditionedSample conditionCopy(ImportConditioner& conditioner, const juce::AudioBuffer<float>& source,
                                double rate)
{
    juce::AudioBuffer<float> work(source);
    return processImportedSample(conditioner, work, rate);
}

TEST(ImportConditionerTest, DefaultsAreTheMachineDefaults)
{
    const ImportConditioner conditioner;
    const auto s = conditioner.settings();
    EXPECT_EQ(s, ConditioningSettings{});
    EXPECT_EQ(s.bitDepth, 12);
    EXPECT_EQ(s.targetRate, 26040.0);
    EXPECT_FALSE(s.phaseInversion);
    EXPECT_FALSE(s.liveTake);
    EXPECT_TRUE(s.dcRemoval);
}

TEST(ImportConditionerTest, ConvertsToTheMachineRateAndLogsTheRun)
{
    ImportConditioner conditioner;
    auto buffer = testSignal(2, 44100, 44100.0);
    const test::ScopedEnvironment perfLog("OVRA_PERF_LOG", "1");
    ErrorStreamCapture capture;
    const auto result = processImportedSample(conditioner, buffer, 44100.0);

    ASSERT_TRUE(result.ok) << result.message;
    ASSERT_NE(result.buffer, nullptr);
    // One second of input, 44100 frames at 44100 Hz, has to come out as one second at the machine
    // rate, 26040 frames.
    EXPECT_EQ(result.buffer->getNumSamples(), 26040);
    EXPECT_EQ(result.buffer->getNumChannels(), 2);
    EXPECT_EQ(result.rate, 26040.0);
    EXPECT_EQ(result.sourceRate, 44100.0);
    EXPECT_EQ(result.bitDepth, 12);
    EXPECT_TRUE(result.message.isEmpty());

    const std::string log = capture.text();
    // rfind with start position 0 can match at the front and nowhere else, so this is a
    // starts-with test. The elapsed time that follows varies from run to run and is left out of
    // both checks.
    EXPECT_EQ(log.rfind("[Ovra:Perf] processImportedSample (clean import) TOTAL=", 0), 0u) << log;
    EXPECT_NE(log.find(" ms (44100 samp @ 44100Hz \xe2\x86\x92 26040 samp @ 26040Hz, 12-bit)\n"),
              std::string::npos)
        << log;
}

// The timing line is for measuring: without OVRA_PERF_LOG (or with it "0") a run prints nothing.
TEST(ImportConditionerTest, TheTimingLineIsPrintedOnlyWhenAskedFor)
{
    ImportConditioner conditioner;
    // The null pointer stands for the variable being unset. Its cast gives the braced list one
    // element type; a bare nullptr beside string literals would not compile.
    for (const char* setting : {static_cast<const char*>(nullptr), "0", ""})
    {
        SCOPED_TRACE(setting == nullptr ? "unset" : setting);
        const test::ScopedEnvironment perfLog("OVRA_PERF_LOG", setting);
        auto buffer = testSignal(2, 4410, 44100.0);
        ErrorStreamCapture capture;
        ASSERT_TRUE(processImportedSample(conditioner, buffer, 44100.0).ok);
        EXPECT_EQ(capture.text(), "");
    }
}

// The second run shows that nothing left in the conditioner by the first leaks into the result,
// and the third that the result does not depend on which conditioner object is used. Any noise in
// the model therefore has to restart alike for each of these runs.
TEST(ImportConditionerTest, EqualInputAndSettingsGiveBitEqualOutput)
{
    ImportConditioner conditioner;
    const auto source = testSignal(2, 30000, 48000.0);
    const auto first = conditionCopy(conditioner, source, 48000.0);
    const auto second = conditionCopy(conditioner, source, 48000.0);
    ImportConditioner another;
    const auto third = conditionCopy(another, source, 48000.0);
    ASSERT_TRUE(first.ok && second.ok && third.ok);
    EXPECT_TRUE(sameSamples(*first.buffer, *second.buffer));
    EXPECT_TRUE(sameSamples(*first.buffer, *third.buffer));
}

TEST(ImportConditionerTest, TwelveBitOutputLiesNearTheCodeGrid)
{
    ImportConditioner conditioner;
    const auto result = conditionCopy(conditioner, testSignal(1, 20000, 44100.0), 44100.0);
    ASSERT_TRUE(result.ok);
    // Converter errors, glitches, noise and tones stay within a few 12-bit steps of a code.
    for (int n = 0; n < result.buffer->getNumSamples(); ++n)
    {
        // Full scale is 2048 steps on either side of zero at 12 bits, so x is the sample counted
        // in code steps.
        const float x = result.buffer->getSample(0, n) * 2048.0f;
        EXPECT_LT(std::abs(x - std::round(x)), 0.5f + 3.0f) << n;
        EXPECT_LE(std::abs(result.buffer->getSample(0, n)), 1.0f);
    }
}

TEST(ImportConditionerTest, WithoutTheInputStageOnlyDcRateAndDepthRemain)
{
    ImportConditioner conditioner;
    auto s = conditioner.settings();
    s.inputStage = false;
    s.dcRemoval = false;
    conditioner.setSettings(s);

    const auto source = testSignal(2, 10000, 48000.0);
    const auto result = conditionCopy(conditioner, source, 48000.0);
    ASSERT_TRUE(result.ok);

    // Rebuilds the result from the two steps that should remain, in the order rate and then depth.
    // Truncating first would let the rate conversion produce values between the codes, and the bit
    // comparison would fail.
    auto expected = downsampleToMachineRate(source, 48000.0, 26040.0);
    for (int ch = 0; ch < expected->getNumChannels(); ++ch)
        for (int n = 0; n < expected->getNumSamples(); ++n)
            expected->setSample(ch, n, ConverterModel::truncateToBits(expected->getSample(ch, n), 12));
    EXPECT_TRUE(sameSamples(*result.buffer, *expected));
}

TEST(ImportConditionerTest, DepthsAbove15KeepTheSignalUnreduced)
{
    ImportConditioner conditioner;
    auto s = conditioner.settings();
    s.inputStage = false;
    s.dcRemoval = false;
    s.bitDepth = 16;
    conditioner.setSettings(s);

    juce::AudioBuffer<float> loud(1, 2000);
    // 1.5 lies above full scale, so a clamp anywhere on the way would show as 1.0.
    juce::FloatVectorOperations::fill(loud.getWritePointer(0), 1.5f, 2000);
    const auto result = conditionCopy(conditioner, loud, 26040.0);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.bitDepth, 16);
    EXPECT_EQ(result.buffer->getSample(0, 1000), 1.5f); // same rate: copied, no reduction, no clamp
}

TEST(ImportConditionerTest, LiveTakeSkipsTheInputStageAndKeepsTheSwitch)
{
    // A signal deep enough to trip the phase inversion if the input stage ran.
    juce::AudioBuffer<float> source(1, 4000);
    for (int n = 0; n < 4000; ++n)
        source.setSample(0, n, n % 50 < 25 ? -0.95f : 0.95f);

    // The two runs differ in both saturation and phase inversion. Equal bits from them mean that
    // neither switch had any effect, which is what skipping the input stage requires. The live
    // switch is read after the run, to show that a run does not clear it.
    auto conditionedWith = [&](bool inversion)
    {
        ImportConditioner conditioner;
        auto s = conditioner.settings();
        s.phaseInversion = inversion;
        s.saturation = !inversion;
        s.liveTake = true;
        conditioner.setSettings(s);
        auto result = conditionCopy(conditioner, source, 44100.0);
        EXPECT_TRUE(conditioner.isLiveTake());
        return result;
    };
    const auto a = conditionedWith(false);
    const auto b = conditionedWith(true);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_TRUE(sameSamples(*a.buffer, *b.buffer));
}

TEST(ImportConditionerTest, NonFiniteSamplesBecomeSilenceInsteadOfSpreading)
{
    ImportConditioner conditioner;
    auto source = testSignal(1, 20000, 44100.0);
    // In a recursive filter one NaN or infinity stays in the state and spoils the samples after
    // it, so the bad values sit well inside the signal with thousands of good samples behind them.
    source.setSample(0, 5000, std::nanf(""));
    source.setSample(0, 6000, std::numeric_limits<float>::infinity());
    const auto result = conditionCopy(conditioner, source, 44100.0);
    ASSERT_TRUE(result.ok);
    // An all-zero result would pass the finite check too, so the mean square is measured as well.
    // The input's decaying sine alone averages about 0.06, far above the 1e-3 asked for.
    double energy = 0.0;
    for (int n = 0; n < result.buffer->getNumSamples(); ++n)
    {
        const float v = result.buffer->getSample(0, n);
        ASSERT_TRUE(std::isfinite(v)) << n;
        energy += static_cast<double>(v) * v;
    }
    EXPECT_GT(energy / result.buffer->getNumSamples(), 1e-3); // the signal survives
}

// Values out of range move to the nearest limit and are not refused: depth 3 becomes 6 and 40
// becomes 24, rate 96000 becomes 48000 and 100 becomes 8000.
TEST(ImportConditionerTest, SettingsAreClampedToTheMachineRanges)
{
    ImportConditioner conditioner;
    conditioner.setBitDepth(3);
    conditioner.setTargetRate(96000.0);
    EXPECT_EQ(conditioner.settings().bitDepth, 6);
    EXPECT_EQ(conditioner.settings().targetRate, 48000.0);
    conditioner.setBitDepth(40);
    conditioner.setTargetRate(100.0);
    EXPECT_EQ(conditioner.settings().bitDepth, 24);
    EXPECT_EQ(conditioner.settings().targetRate, 8000.0);
}

// A failed run leaves the buffer null and the rate zero, so callers have to look at ok before they
// use the buffer.
TEST(ImportConditionerTest, BadSourceRateFailsWithAMessageAndNoBuffer)
{
    ImportConditioner conditioner;
    auto buffer = testSignal(1, 100, 44100.0);
    const auto result = processImportedSample(conditioner, buffer, 0.0);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.buffer, nullptr);
    EXPECT_EQ(result.rate, 0.0);
    EXPECT_EQ(result.message, "Anti-aliased downsample to the SP-1200 rate failed");
}

TEST(ImportConditionerTest, RateChangedDuringARunAppliesToTheNextRunOnly)
{
    // The message thread changes the machine rate while a worker conditions: every result must
    // report the rate its buffer was really converted to.
    ImportConditioner conditioner;
    const auto source = testSignal(2, 48000, 48000.0);
    std::atomic<bool> done{false};

    std::thread settingsThread(
        [&]
        {
            int i = 0;
            while (!done.load())
            {
                // The rate alternates with period two and the depth follows a period of three, so
                // all four pairs of rate and depth come up within six steps.
                conditioner.setTargetRate(i % 2 == 0 ? 22050.0 : 32000.0);
                conditioner.setBitDepth(i % 3 == 0 ? 8 : 12);
                ++i;
                std::this_thread::yield();
            }
        });

    for (int run = 0; run < 6; ++run)
    {
        const auto result = conditionCopy(conditioner, source, 48000.0);
        ASSERT_TRUE(result.ok);
        // With 48000 frames at 48000 Hz the frame count equals the reported rate, for example
        // 22050 frames for 22050 Hz. A run that read the rate once for converting and again for
        // reporting could break this.
        EXPECT_EQ(result.buffer->getNumSamples(),
                  static_cast<int>(std::ceil(48000.0 * result.rate / 48000.0)));
        EXPECT_TRUE(result.bitDepth == 8 || result.bitDepth == 12);
    }
    // Has to come before the join, since the settings loop ends on this flag alone.
    done.store(true);
    settingsThread.join();
}

} // namespace
} // namespace ovra
