/*
 * Feeds sines, noise, silence and a ramp to ovra::TimeStretchEngine and checks the length, level,
 * pitch and exact sample values that come back. Algorithm 0 (clean) and algorithm 1 (cycles) make
 * different promises, so they share only the tests on length, exact copies and repeatability. The
 * TimeStretchSizes tests pin the window geometry of StretchSizes and StretchCore, where configure
 * has to come before setInterval and both before the geometry is read. Since process returns a
 * null pointer for input it rejects, the tests assert on the pointer before they use it.
 */
#include "dsp/TimeStretchEngine.h"
#include "dsp/StretchCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
using Options = ovra::TimeStretchEngine::Options;

// Channel c starts c radians later in the cycle, so the channels of a stereo buffer differ and a
// mix-up between them changes the output. Channel 0 starts at zero.
juce::AudioBuffer<float> phasedSineBuffer(int channels, int length, double frequency, double rate,
                                          float level = 0.5f)
{
    juce::AudioBuffer<float> buffer(channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample(c, i,
                             level * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate + c)));
    return buffer;
}

// Values lie from -0.5 up to, but not including, 0.5. One generator runs on through all channels,
// so each holds different noise, and the same seed gives the same buffer again.
juce::AudioBuffer<float> noiseBuffer(int channels, int length, unsigned seed)
{
    std::mt19937 generator(seed);
    juce::AudioBuffer<float> buffer(channels, length);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample(c, i, static_cast<float>(static_cast<double>(generator()) / 4294967296.0 - 0.5));
    return buffer;
}

bool bitEqual(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // The shapes are compared first, so that memcmp cannot read past the end of a shorter buffer.
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}

Options clean(float percent)
{
    Options options;
    options.algorithm = 0;
    options.percent = percent;
    return options;
}

// With mono set, the cycle length comes from a pitch search in the input instead of from cycleMs;
// CycleGrainLayout below shows both outcomes of that search.
Options cycles(float percent, float cycleMs = 25.0f, bool mono = false)
{
    Options options;
    options.algorithm = 1;
    options.percent = percent;
    options.cycleMs = cycleMs;
    options.mono = mono;
    return options;
}

// Covers the half-open range from..to. For an empty range the sum is zero and the divisor is
// raised to 1, so the result is 0 rather than NaN.
double rms(const float* data, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double>(data[i]) * data[i];
    return std::sqrt(sum / std::max(1, to - from));
}
} // namespace

TEST(TimeStretchSizes, BlockIntervalAndTransformPerRate)
{
    struct Case
    {
        double rate;
        int block, interval, transform;
    };
    // Block and interval are 120 ms and 30 ms, cut down to whole samples: 22050 Hz gives 661.5 and
    // so 661. In every row the transform is at least as long as the block and is a power of two or
    // three times one, as in 6144 = 3 * 2048 for a block of 5292.
    for (const Case& c : {Case{26040.0, 3124, 781, 4096}, Case{44100.0, 5292, 1323, 6144},
                          Case{48000.0, 5760, 1440, 6144}, Case{22050.0, 2646, 661, 3072}})
    {
        const auto sizes = ovra::StretchSizes::forSampleRate(c.rate);
        EXPECT_EQ(sizes.blockLength, c.block) << c.rate;
        EXPECT_EQ(sizes.interval, c.interval) << c.rate;
        EXPECT_EQ(sizes.transformSize, c.transform) << c.rate;
    }
}

TEST(TimeStretchSizes, PrerollAndLatencyFollowTheWindowPeak)
{
    struct Case
    {
        double rate;
        int peak, preroll, latency, reach;
    };
    // In each row the latency equals the window peak and the preroll is the rest of the block.
    // 22050 Hz shows why half the block must not be assumed: of 2646 samples the peak is at 1324,
    // not 1323, which leaves 1322.
    for (const Case& c : {Case{26040.0, 1562, 1562, 1562, 5}, Case{22050.0, 1324, 1322, 1324, 5},
                          Case{44100.0, 2646, 2646, 2646, 5}})
    {
        const auto sizes = ovra::StretchSizes::forSampleRate(c.rate);
        ovra::StretchCore core;
        core.configure(1, sizes.blockLength, sizes.interval, sizes.transformSize);
        core.stft().setInterval(sizes.interval, ovra::StretchWindowShape::kaiser);
        EXPECT_EQ(core.stft().analysisOffset(), c.peak) << c.rate;
        EXPECT_EQ(core.preroll(), c.preroll) << c.rate;
        EXPECT_EQ(core.latency(), c.latency) << c.rate;
        EXPECT_EQ(core.longLinkReach(), c.reach) << c.rate;
    }
}

TEST(TimeStretchSizes, NormalisedWindowsSumToOneOverEveryPhase)
{
    const auto sizes = ovra::StretchSizes::forSampleRate(44100.0);
    ovra::StretchCore core;
    core.configure(1, sizes.blockLength, sizes.interval, sizes.transformSize);
    core.stft().setInterval(sizes.interval, ovra::StretchWindowShape::kaiser);
    const auto& w = core.stft().analysisWindow();
    // Blocks overlap four deep here (5292 / 1323), and the squares of the overlapping window
    // values must add up to 1, so that applying the window twice leaves the level unchanged. The
    // step of 97 samples 14 of the 1323 phases, which keeps the test short.
    for (int q = 0; q < sizes.interval; q += 97)
    {
        double sum = 0.0;
        for (int i = q; i < sizes.blockLength; i += sizes.interval)
            sum += static_cast<double>(w[static_cast<size_t>(i)]) * w[static_cast<size_t>(i)];
        EXPECT_NEAR(sum, 1.0, 1e-5) << q;
    }
}

TEST(TimeStretchEngine, RejectsUnusableInput)
{
    const auto stereo = phasedSineBuffer(2, 1000, 440.0, 44100.0);
    EXPECT_EQ(ovra::TimeStretchEngine::process(stereo, clean(200.0f), 0.0), nullptr);
    EXPECT_EQ(ovra::TimeStretchEngine::process(stereo, clean(200.0f), -1.0), nullptr);
    EXPECT_EQ(ovra::TimeStretchEngine::process(juce::AudioBuffer<float>(1, 1), clean(200.0f), 44100.0),
              nullptr);
    EXPECT_EQ(ovra::TimeStretchEngine::process(juce::AudioBuffer<float>(0, 100), clean(200.0f), 44100.0),
              nullptr);
    // 10,000,000 samples at 800 % would be 80,000,000: too long.
    juce::AudioBuffer<float> huge(1, 10000000);
    huge.clear();
    EXPECT_EQ(ovra::TimeStretchEngine::process(huge, clean(800.0f), 44100.0), nullptr);
}

TEST(TimeStretchEngine, PercentIsClampedAndKeptToOneDecimal)
{
    struct Case
    {
        float percent;
        float expected;
    };
    // Rounding goes to the nearest tenth and the limits are 10 and 800. NaN becomes 100, the
    // neutral value, so an invalid setting leaves the length alone.
    for (const Case& c : {Case{100.04f, 100.0f}, Case{100.06f, 100.1f}, Case{5.0f, 10.0f},
                          Case{1000.0f, 800.0f}, Case{33.3f, 33.3f}, Case{std::nanf(""), 100.0f}})
        EXPECT_FLOAT_EQ(ovra::TimeStretchEngine::effectivePercent(c.percent), c.expected) << c.percent;
}

TEST(TimeStretchEngine, UnchangedLengthReturnsAnExactCopy)
{
    const auto input = noiseBuffer(2, 3000, 5u);
    // 100.04 % rounds to 100.0, and then both algorithms must hand back the input bit for bit. For
    // cycles this means that even its reduction to 12 bits is skipped. One step further, 100.06 %
    // counts as 100.1 % and 3000 samples become 3003.
    for (const int algorithm : {0, 1})
    {
        Options options = clean(100.04f);
        options.algorithm = algorithm;
        const auto result = ovra::TimeStretchEngine::process(input, options, 44100.0);
        ASSERT_NE(result, nullptr);
        EXPECT_TRUE(bitEqual(*result, input));
    }
    const auto stretched = ovra::TimeStretchEngine::process(input, clean(100.06f), 44100.0);
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->getNumSamples(),
              static_cast<int>(std::llround(3000 * (static_cast<double>(100.1f) / 100.0))));
}

TEST(TimeStretchEngine, ResultLengths)
{
    struct Case
    {
        int algorithm;
        int inputLength;
        float percent;
        int expected;
    };
    // The length is input times percent, rounded to whole samples: 44100 at 33.3 % is 14685.3 and
    // gives 14685. The 5 % row is first raised to 10 %, hence 100 samples rather than 50.
    const Case cases[] = {
        {0, 44100, 200.0f, 88200}, {0, 44100, 33.3f, 14685}, {0, 44100, 50.0f, 22050},
        {0, 1000, 800.0f, 8000},   {0, 1000, 5.0f, 100},     {1, 44100, 200.0f, 88200},
        {1, 44100, 33.3f, 14685},  {1, 1000, 10.0f, 100},
    };
    for (const Case& c : cases)
    {
        const auto input = phasedSineBuffer(2, c.inputLength, 330.0, 44100.0);
        Options options = clean(c.percent);
        options.algorithm = c.algorithm;
        const auto result = ovra::TimeStretchEngine::process(input, options, 44100.0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getNumSamples(), c.expected) << c.algorithm << " " << c.percent;
        EXPECT_EQ(result->getNumChannels(), 2);
    }
}

TEST(TimeStretchEngine, EachAlgorithmIsBitReproducible)
{
    const struct
    {
        const char* name;
        Options options;
        unsigned seed;
    } cases[] = {
        {"clean", clean(237.5f), 17u},
        {"cycles", cycles(190.0f, 1.0f), 8u},
    };
    for (const auto& c : cases)
    {
        // Two calls with the same input must agree to the last bit. State left over from the first
        // call, uninitialised memory or an unseeded random source would show up here.
        const auto input = noiseBuffer(2, 20000, c.seed);
        const auto first = ovra::TimeStretchEngine::process(input, c.options, 44100.0);
        const auto second = ovra::TimeStretchEngine::process(input, c.options, 44100.0);
        ASSERT_NE(first, nullptr) << c.name;
        ASSERT_NE(second, nullptr) << c.name;
        EXPECT_TRUE(bitEqual(*first, *second)) << c.name;
    }
}

TEST(TimeStretchEngine, CleanOfSilenceIsSilence)
{
    juce::AudioBuffer<float> silence(2, 30000);
    silence.clear();
    const auto result = ovra::TimeStretchEngine::process(silence, clean(150.0f), 44100.0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getNumSamples(), 45000);
    // Exactly zero, not merely quiet. A division by a zero magnitude would give NaN, and any added
    // noise would give a small peak; both fail this comparison.
    EXPECT_EQ(result->getMagnitude(0, result->getNumSamples()), 0.0f);
}

TEST(TimeStretchEngine, CleanInputShorterThanThePrerollStillGivesTheRequestedLength)
{
    // 500 samples are far fewer than the preroll of 2646 at this rate, so the input ends before
    // even the first block is filled.
    const auto input = phasedSineBuffer(1, 500, 440.0, 44100.0);
    const auto result = ovra::TimeStretchEngine::process(input, clean(300.0f), 44100.0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getNumSamples(), 1500);
}

TEST(TimeStretchEngine, CleanKeepsASteadyToneAtItsLevelAndPitch)
{
    const double rate = 44100.0;
    const double frequency = 441.0;
    const auto input = phasedSineBuffer(1, 44100, frequency, rate);
    for (const float percent : {50.0f, 200.0f, 350.0f})
    {
        const auto result = ovra::TimeStretchEngine::process(input, clean(percent), rate);
        ASSERT_NE(result, nullptr);
        const int length = result->getNumSamples();
        const float* out = result->getReadPointer(0);
        // Away from the ends the level stays near the input's (0.5 / sqrt 2).
        const double level = rms(out, length / 4, 3 * length / 4);
        EXPECT_NEAR(level, 0.5 / std::sqrt(2.0), 0.05) << percent;
        // Pitch: count upward zero crossings in the middle half.
        int crossings = 0;
        for (int i = length / 4 + 1; i < 3 * length / 4; ++i)
            if (out[i - 1] < 0.0f && out[i] >= 0.0f)
                ++crossings;
        // Crossings divided by the seconds they were counted over. At 200 % the middle half is
        // 44100 samples, or 1 s, so 441 crossings are expected; plain resampling would give about
        // half as many. At 50 % it lasts only 0.25 s and one crossing is worth 4 Hz, which the 2 %
        // tolerance of 8.8 Hz still covers.
        const double measured = crossings / (static_cast<double>(length / 2) / rate);
        EXPECT_NEAR(measured, frequency, frequency * 0.02) << percent;
    }
}

TEST(TimeStretchEngine, CleanResultStaysFiniteAndWithinLimits)
{
    auto input = noiseBuffer(2, 10000, 3u);
    input.applyGain(60.0f); // far above full scale
    // An infinite sample on top of noise of up to 30 in size. Both have to be brought under
    // control, since a single infinity turns a whole transform into infinities and NaNs.
    input.setSample(0, 5000, std::numeric_limits<float>::infinity());
    const auto result = ovra::TimeStretchEngine::process(input, clean(180.0f), 26040.0);
    ASSERT_NE(result, nullptr);
    for (int c = 0; c < result->getNumChannels(); ++c)
        for (int i = 0; i < result->getNumSamples(); ++i)
        {
            const float v = result->getSample(c, i);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::abs(v), 4.0f);
        }
}

TEST(TimeStretchEngine, CleanSurvivesASingleBadSample)
{
    auto input = phasedSineBuffer(1, 44100, 441.0, 44100.0);
    input.setSample(0, 1000, std::numeric_limits<float>::quiet_NaN());
    const auto result = ovra::TimeStretchEngine::process(input, clean(150.0f), 44100.0);
    ASSERT_NE(result, nullptr);
    const int length = result->getNumSamples();
    // Measures well after the bad sample: the range starts at output sample 33075, which
    // corresponds to input sample 22050, while the NaN sits at 1000. A NaN that stayed in the
    // phases carried from block to block would still spoil this part.
    EXPECT_NEAR(rms(result->getReadPointer(0), length / 2, length - length / 8), 0.5 / std::sqrt(2.0), 0.05);
}

TEST(TimeStretchEngine, CleanKeepsEqualChannelsEqual)
{
    // Equal up to rounding: bins whose linked phase falls under the silence guard may differ slightly.
    const auto mono = noiseBuffer(1, 20000, 21u);
    juce::AudioBuffer<float> stereo(2, 20000);
    stereo.copyFrom(0, 0, mono, 0, 0, 20000);
    stereo.copyFrom(1, 0, mono, 0, 0, 20000);
    const auto result = ovra::TimeStretchEngine::process(stereo, clean(170.0f), 44100.0);
    ASSERT_NE(result, nullptr);
    double difference = 0.0;
    for (int i = 0; i < result->getNumSamples(); ++i)
    {
        const double d = static_cast<double>(result->getSample(0, i)) - result->getSample(1, i);
        difference += d * d;
    }
    const double level = rms(result->getReadPointer(0), 0, result->getNumSamples());
    EXPECT_GT(level, 0.1);
    // The difference is judged relative to the level, at most one part in 10,000. The check on the
    // level before it makes sure that there is a real signal to compare with.
    EXPECT_LT(std::sqrt(difference / result->getNumSamples()), level * 1e-4);
}

TEST(TimeStretchEngine, CyclesOutputIsTwelveBitWithSilentLastSample)
{
    const auto input = phasedSineBuffer(2, 26040, 220.0, 26040.0, 0.9f);
    for (const float percent : {50.0f, 200.0f, 73.4f})
    {
        const auto result = ovra::TimeStretchEngine::process(input, cycles(percent), 26040.0);
        ASSERT_NE(result, nullptr);
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < result->getNumSamples(); ++i)
            {
                const float v = result->getSample(c, i);
                // Twelve bits give steps of 1/2048, so multiplying by 2048 must yield a whole
                // number. The factor is a power of two and the product therefore exact in float,
                // which makes strict equality fair. The range is lopsided as in any signed format:
                // -2048 to 2047 steps.
                ASSERT_EQ(v * 2048.0f, std::nearbyint(v * 2048.0f));
                ASSERT_GE(v, -1.0f);
                ASSERT_LE(v, 2047.0f / 2048.0f);
            }
            EXPECT_EQ(result->getSample(c, result->getNumSamples() - 1), 0.0f);
        }
    }
}

TEST(TimeStretchEngine, CyclesAtDoubleLengthRepeatsEachCycle)
{
    // A ramp makes the source of every grain visible; 651-sample cycles at 26040 Hz, fade 163.
    const int length = 26040;
    // The ramp climbs by 0.045 per cycle, about 92 steps of the 12-bit output, so neighbouring
    // cycles cannot be confused after quantising.
    juce::AudioBuffer<float> ramp(1, length);
    for (int i = 0; i < length; ++i)
        ramp.setSample(0, i, -0.9f + 1.8f * static_cast<float>(i) / length);
    const auto result = ovra::TimeStretchEngine::process(ramp, cycles(200.0f), 26040.0);
    ASSERT_NE(result, nullptr);
    // Grains 2 and 3 both play source cycle 1; look in the middle of each, past the fades.
    const float grainTwo = result->getSample(0, 2 * 651 + 300);
    const float grainThree = result->getSample(0, 3 * 651 + 300);
    EXPECT_EQ(grainTwo, grainThree);
    const float grainFour = result->getSample(0, 4 * 651 + 300);
    EXPECT_GT(grainFour, grainThree);

    const auto halved = ovra::TimeStretchEngine::process(ramp, cycles(50.0f), 26040.0);
    ASSERT_NE(halved, nullptr);
    // At 50 % grain g plays source cycle 2g.
    const float expected = -0.9f + 1.8f * static_cast<float>(2 * 651 + 300) / length;
    // The expected source sample is 1602, a value of about -0.789. The tolerance is two 12-bit
    // steps; the ramp moves only about 0.14 of a step per sample, so this pins the position to
    // within some 14 samples.
    EXPECT_NEAR(halved->getSample(0, 651 + 300), expected, 2.0f / 2048.0f);
}

TEST(TimeStretchEngine, CycleGrainLayout)
{
    struct Case
    {
        const char* name;
        double rate;
        int length;
        float cycleMs;
        bool mono;
        int step;
        int fade;
    };
    // The step is the cycle time in samples, cut down to a whole number, after cycleMs has been
    // limited to 5..50 ms: 1 ms at 44100 Hz acts as 5 ms, or 220.5, and gives 220. It is then kept
    // to at least 64 and at most the input length. The fade is a quarter of the step, rounded to
    // nearest, so 651 gives 163.
    const Case cases[] = {
        {"25 ms at the machine rate", 26040.0, 26040, 25.0f, false, 651, 163},
        {"1 ms acts as 5 ms", 44100.0, 44100, 1.0f, false, 220, 55},
        {"100 ms acts as 50 ms", 44100.0, 44100, 100.0f, false, 2205, 551},
        {"short cycles are raised to 64", 8000.0, 8000, 5.0f, false, 64, 16},
        {"never longer than the input", 44100.0, 300, 25.0f, false, 300, 75},
        {"silent mono falls back to 25 ms", 44100.0, 44100, 5.0f, true, 1102, 276},
    };
    for (const Case& c : cases)
    {
        juce::AudioBuffer<float> input(1, c.length);
        input.clear();
        Options options = cycles(200.0f, c.cycleMs, c.mono);
        const auto grain = ovra::TimeStretchEngine::cycleGrain(input, options, c.rate);
        EXPECT_EQ(grain.step, c.step) << c.name;
        EXPECT_EQ(grain.fade, c.fade) << c.name;
    }
    const auto tone = phasedSineBuffer(1, 44100, 100.0, 44100.0);
    // The pitch search wins over cycleMs: 5 ms would give 220 samples, but the 100 Hz tone repeats
    // every 441.
    EXPECT_EQ(ovra::TimeStretchEngine::cycleGrain(tone, cycles(200.0f, 5.0f, true), 44100.0).step, 441);
}

TEST(TimeStretchPitchSearch, FindsTheFullPeriodOfASteadyTone)
{
    const auto tone = phasedSineBuffer(1, 44100, 100.0, 44100.0);
    const auto cycle = ovra::TimeStretchEngine::findPitchCycle(tone, 44100.0);
    ASSERT_TRUE(cycle.has_value());
    // Must be one whole period, 44100 / 100. Twice the period also lines the sine up with itself,
    // so the search has to prefer the shortest lag that fits.
    EXPECT_EQ(*cycle, 441);
}

TEST(TimeStretchPitchSearch, SilenceHasNoCycle)
{
    juce::AudioBuffer<float> silence(1, 44100);
    silence.clear();
    EXPECT_FALSE(ovra::TimeStretchEngine::findPitchCycle(silence, 44100.0).has_value());
    // Finding no cycle must not make process fail: it carries on with the 25 ms fallback and still
    // delivers 44100 * 1.5 samples.
    const auto result = ovra::TimeStretchEngine::process(silence, cycles(150.0f, 25.0f, true), 44100.0);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getNumSamples(), 66150);
}
