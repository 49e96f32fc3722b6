// The analysis and stretch entry points take a rate from outside (a file's header, a caller):
// infinite, NaN, tiny or absurd rates and overflowing samples give the empty answer, never an
// undefined conversion, an overflow or an allocation sized by the rate.
#include "realtime/SampleRateRange.h"
#include "dsp/StretchCore.h"
#include "dsp/TempoKeyAnalysis.h"
#include "dsp/TimeStretchEngine.h"
#include "dsp/TransientDetection.h"
#include "support/HostileAudioFiles.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// 999 and 768001 sit just outside the accepted 1000 and 768000. NaN needs its own entry because
// ordered comparisons with it are false, so testing only for too low or too high does not catch
// it.
const double kBadRates[] = {0.0,
                            -44100.0,
                            1.0,
                            999.0,
                            768001.0,
                            1.0e9,
                            1.0e300,
                            1.0e-300,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};

// One to seven samples would make samples / 8 zero, and the click loop would never advance. With
// 48000 samples the step is 6000, so full-scale clicks land at 0, 6000 and so on up to 42000 in
// both channels, on top of the tone.
juce::AudioBuffer<float> clicksAndTone(int samples, double rate)
{
    juce::AudioBuffer<float> buffer(2, samples);
    ovra::test::fillSine(buffer, 440.0, rate, 0.5f);
    for (int i = 0; i < samples; i += samples / 8)
        for (int c = 0; c < 2; ++c)
            buffer.setSample(c, i, 1.0f);
    return buffer;
}
} // namespace

TEST(AbsurdSampleRates, EveryEntryPointRefusesARateOutsideTheUsableRange)
{
    // The sound is one ordinary second at 48 kHz; the rate passed beside it is the bad input.
    const auto sound = clicksAndTone(48000, 48000.0);
    for (const double rate : kBadRates)
    {
        SCOPED_TRACE(rate);
        EXPECT_FALSE(ovra::isUsableSampleRate(rate));

        const auto analysed = ovra::analyseTempoAndKey(sound, {}, rate);
        EXPECT_FALSE(analysed.hasBpm);
        EXPECT_FALSE(analysed.hasKey);

        EXPECT_TRUE(ovra::detectTransientRegions(sound, {}, rate).empty());

        ovra::TimeStretchEngine::Options options;
        options.percent = 200.0f;
        EXPECT_EQ(ovra::TimeStretchEngine::process(sound, options, rate), nullptr);
        // The refusal must hold whatever the algorithm option says, so the call is repeated with
        // it set to 1.
        options.algorithm = 1;
        EXPECT_EQ(ovra::TimeStretchEngine::process(sound, options, rate), nullptr);
        EXPECT_EQ(ovra::TimeStretchEngine::renderClean(sound, 2.0, rate), nullptr);
        EXPECT_EQ(ovra::TimeStretchEngine::renderCycles(sound, 2.0, options, rate), nullptr);
        EXPECT_FALSE(ovra::TimeStretchEngine::findPitchCycle(sound, rate).has_value());

        // Sizes derived from any rate stay within those of the usable range.
        const auto sizes = ovra::StretchSizes::forSampleRate(rate);
        const auto largest = ovra::StretchSizes::forSampleRate(ovra::kMaxUsableSampleRate);
        // forSampleRate returns sizes rather than an empty answer, so even NaN or zero must give a
        // block of at least 4.
        EXPECT_GE(sizes.blockLength, 4);
        EXPECT_LE(sizes.blockLength, largest.blockLength);
        EXPECT_LE(sizes.transformSize, largest.transformSize);
        const auto grain = ovra::TimeStretchEngine::cycleGrain(sound, options, rate);
        // A step of zero would stall a loop that advances by it, and one above 48000 would jump
        // past the whole sound.
        EXPECT_GE(grain.step, 1);
        EXPECT_LE(grain.step, sound.getNumSamples());
    }
}

TEST(AbsurdSampleRates, AbsurdFactorsAndSettingsGiveNoResult)
{
    const auto sound = clicksAndTone(4800, 48000.0);
    ovra::TimeStretchEngine::Options options;
    // 1.0e30 is finite, so a finiteness check alone lets it through, yet 4800 samples times 1.0e30
    // fits no integer length.
    for (const double factor : {std::numeric_limits<double>::infinity(), 1.0e30, 0.0, -1.0,
                                std::numeric_limits<double>::quiet_NaN()})
    {
        SCOPED_TRACE(factor);
        EXPECT_EQ(ovra::TimeStretchEngine::renderClean(sound, factor, 48000.0), nullptr);
        EXPECT_EQ(ovra::TimeStretchEngine::renderCycles(sound, factor, options, 48000.0), nullptr);
    }

    ovra::AnalysisSettings settings;
    settings.maxSeconds = std::numeric_limits<double>::quiet_NaN();
    settings.minFrequency = std::numeric_limits<double>::quiet_NaN();
    settings.maxFrequency = std::numeric_limits<double>::infinity();
    // The rate is valid here, so the NaN and infinite settings are what the analysis must
    // withstand. Only the tempo is required to be absent.
    const auto analysed = ovra::analyseTempoAndKey(sound, settings, 48000.0);
    EXPECT_FALSE(analysed.hasBpm);
}

// Samples near the largest float overflow the spectrum: the key search must not turn the
// resulting infinities into a NaN tuning and convert it to an integer.
TEST(AbsurdSampleRates, OverflowingSamplesLeaveTheKeyUnknownOrFinite)
{
    juce::AudioBuffer<float> loud(1, 48000 * 3);
    ovra::test::fillSine(loud, 220.0, 48000.0, 1.0f);
    // The tone peaks near 1.0, so the scaled samples stay just under the largest float, about
    // 3.4e38. Each is still finite, but squaring or summing them overflows.
    loud.applyGain(3.0e38f);
    const auto analysed = ovra::analyseTempoAndKey(loud, {}, 48000.0);
    if (analysed.hasKey)
    {
        EXPECT_GE(analysed.keyPitchClass, 0);
        EXPECT_LT(analysed.keyPitchClass, 12);
    }
    EXPECT_TRUE(std::isfinite(analysed.keyConfidence));
}

TEST(AbsurdSampleRates, TheUsableRangeKeepsEveryRealRate)
{
    // Seeds for the stretch and analysis fuzz target: rate, percent, method, then samples.
    for (const double rate : {44100.0, 1.0e9})
    {
        juce::MemoryOutputStream seed;
        // The fields are written as raw bytes without padding: 8 for the rate, 4 for percent, 1
        // for the method and 8192 for the samples, 8205 in all.
        seed.write(&rate, sizeof(rate));
        const float percent = 150.0f;
        seed.write(&percent, sizeof(percent));
        seed.writeByte(1);
        juce::AudioBuffer<float> tone(1, 2048);
        ovra::test::fillSine(tone, 440.0, 44100.0, 0.5f);
        seed.write(tone.getReadPointer(0), 2048 * sizeof(float));
        ovra::test::keepFuzzSeed("StretchAndAnalysisFuzz", rate > 1.0e6 ? "absurd-rate" : "tone", seed.getMemoryBlock());
    }

    for (const double rate : {1000.0, 8000.0, 22050.0, 26040.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0,
                              768000.0})
    {
        SCOPED_TRACE(rate);
        EXPECT_TRUE(ovra::isUsableSampleRate(rate));
        EXPECT_EQ(ovra::clampToUsableSampleRate(rate), rate);
    }
    // NaN has no nearest usable rate, so it is pinned to the lower end. A clamp made only of
    // less-than and greater-than tests would hand the NaN back.
    EXPECT_EQ(ovra::clampToUsableSampleRate(std::numeric_limits<double>::quiet_NaN()), ovra::kMinUsableSampleRate);
    EXPECT_EQ(ovra::clampToUsableSampleRate(1.0e300), ovra::kMaxUsableSampleRate);
}
