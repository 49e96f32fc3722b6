/*
 * Feeds generated sines and constant buffers through downsampleToMachineRate and resampleBuffer
 * and checks length, level, alignment, alias rejection and the handling of empty input and bad
 * rates. sineBuffer makes the input and peakBetween measures the level over a stretch away from
 * the ends, where filter settling and the cut-off of the signal would disturb it. Both conversions
 * return a pointer that is null for rates they reject, so the tests check it before reading.
 */
#include "dsp/SampleRateConversion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra
{
namespace
{

// The channels get identical content starting at phase zero. The phase is computed from n in
// double rather than accumulated, so it does not drift over long buffers.
juce::AudioBuffer<float> sineBuffer(int channels, int samples, double frequency, double rate,
                                    float level = 0.5f)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < samples; ++n)
            buffer.setSample(ch, n,
                             level * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi *
                                                                 frequency * n / rate)));
    return buffer;
}

// The range is half-open, and the caller must keep it inside the buffer. The result is the largest
// sample, which can lie slightly below the true crest of the sine.
double peakBetween(const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    double peak = 0.0;
    for (int n = from; n < to; ++n)
        peak = std::max(peak, static_cast<double>(std::abs(buffer.getSample(channel, n))));
    return peak;
}

TEST(DownsampleToMachineRateTest, LengthIsTheCeilingOfTheRateRatio)
{
    const auto input = sineBuffer(2, 44100, 440.0, 44100.0);
    const auto out = downsampleToMachineRate(input, 44100.0, 26040.0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getNumSamples(), 26040);
    EXPECT_EQ(out->getNumChannels(), 2);

    // A length that does not divide evenly: 1001 * 26040 / 48000 = 543.04, which must become 544.
    const auto odd = downsampleToMachineRate(sineBuffer(1, 1001, 440.0, 48000.0), 48000.0, 26040.0);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getNumSamples(), static_cast<int>(std::ceil(1001.0 * 26040.0 / 48000.0)));
}

TEST(DownsampleToMachineRateTest, RatesOfZeroOrLessGiveNothing)
{
    const auto input = sineBuffer(1, 100, 440.0, 44100.0);
    EXPECT_EQ(downsampleToMachineRate(input, 0.0, 26040.0), nullptr);
    EXPECT_EQ(downsampleToMachineRate(input, 44100.0, -1.0), nullptr);
}

TEST(DownsampleToMachineRateTest, NearlyEqualRatesCopy)
{
    const auto input = sineBuffer(2, 300, 440.0, 26040.0);
    const auto out = downsampleToMachineRate(input, 26040.05, 26040.0);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->getNumSamples(), 300);
    // The length alone cannot tell a copy from a conversion, since 300 * 26040 / 26040.05 also
    // rounds up to 300. Exact equality of the samples can.
    for (int n = 0; n < 300; ++n)
        EXPECT_EQ(out->getSample(1, n), input.getSample(1, n));
}

TEST(DownsampleToMachineRateTest, EmptyInputGivesEmptyChannels)
{
    juce::AudioBuffer<float> input(2, 0);
    const auto out = downsampleToMachineRate(input, 48000.0, 26040.0);
    // Empty input is not an error: the result is a real buffer that keeps its channel count,
    // unlike the null given for bad rates.
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getNumChannels(), 2);
    EXPECT_EQ(out->getNumSamples(), 0);
}

TEST(DownsampleToMachineRateTest, KeepsTheBandAlignedAndRemovesWhatWouldAlias)
{
    const double from = 48000.0;
    const double to = 26040.0;
    const auto tone = sineBuffer(1, 48000, 1000.0, from);
    const auto out = downsampleToMachineRate(tone, from, to);
    ASSERT_NE(out, nullptr);

    // Level kept, and the latency cut off: the output lines up with the ideal sine at the new
    // rate (the elliptic filter's own small group delay aside).
    EXPECT_NEAR(peakBetween(*out, 0, 5000, 20000), 0.5, 0.01);
    double error = 0.0;
    for (int n = 5000; n < 20000; ++n)
    {
        // Output sample n belongs to time n / to, with no latency term. At 1 kHz and level 0.5,
        // the limit of 0.15 allows a shift of roughly 48 microseconds, about one and a quarter
        // output samples.
        const double ideal = 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * 1000.0 * n / to);
        error = std::max(error, std::abs(out->getSample(0, n) - ideal));
    }
    EXPECT_LT(error, 0.15);

    // 18 kHz lies above the new Nyquist frequency: it must not fold back into the band.
    const auto high = downsampleToMachineRate(sineBuffer(1, 48000, 18000.0, from), from, to);
    ASSERT_NE(high, nullptr);
    // Without the filter the tone would fold to 26040 - 18000 = 8040 Hz at full level. Falling
    // from 0.5 to under 0.001 means at least 54 dB of rejection.
    EXPECT_LT(peakBetween(*high, 0, 5000, 20000), 1e-3);
}

TEST(DownsampleToMachineRateTest, UpsamplingInterpolatesWithoutFiltering)
{
    const auto tone = sineBuffer(1, 8000, 500.0, 16000.0);
    const auto out = downsampleToMachineRate(tone, 16000.0, 26040.0);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getNumSamples(), static_cast<int>(std::ceil(8000.0 * 26040.0 / 16000.0)));
    // The output has 13020 samples, so the range 2000..10000 stays clear of both ends.
    EXPECT_NEAR(peakBetween(*out, 0, 2000, 10000), 0.5, 0.01);
}

TEST(ResampleBufferTest, ConvertsLengthAndKeepsTheTone)
{
    const auto tone = sineBuffer(2, 26040, 300.0, 26040.0);
    const auto out = resampleBuffer(tone, 26040.0, 44100.0);
    ASSERT_NE(out, nullptr);
    // The ratio is formed first and then multiplied. ceil turns even a last-bit excess over 44100
    // into one more sample, so regrouping this expression could change the expected length.
    EXPECT_EQ(out->getNumSamples(), static_cast<int>(std::ceil(26040.0 * (44100.0 / 26040.0))));
    EXPECT_NEAR(peakBetween(*out, 1, 1000, 40000), 0.5, 0.01);
}

TEST(ResampleBufferTest, EqualRatesCopyAndZeroRatesFail)
{
    const auto tone = sineBuffer(1, 64, 300.0, 26040.0);
    const auto copy = resampleBuffer(tone, 26040.0, 26040.0);
    ASSERT_NE(copy, nullptr);
    // The sine is about 0.47 at sample 17, so a cleared buffer would not pass.
    EXPECT_EQ(copy->getSample(0, 17), tone.getSample(0, 17));
    EXPECT_EQ(resampleBuffer(tone, 0.0, 26040.0), nullptr);
    EXPECT_EQ(resampleBuffer(tone, 26040.0, 0.0), nullptr);
}

TEST(ResampleBufferTest, TheEndReadsSilenceNotWhatLiesBehindTheBuffer)
{
    // A reduction by a non-integer ratio asks for slightly more input than exists at the end.
    // The last outputs must stay within the signal's range (no stray memory read).
    juce::AudioBuffer<float> ones(1, 1000);
    juce::FloatVectorOperations::fill(ones.getWritePointer(0), 1.0f, 1000);
    // The 1000 inputs give 543 outputs. The last one, number 542, lies at input position 542 *
    // 48000 / 26040 = 999.08, just past the final index 999, so interpolating there needs samples
    // that do not exist.
    const auto out = resampleBuffer(ones, 48000.0, 26040.0);
    ASSERT_NE(out, nullptr);
    for (int n = 0; n < out->getNumSamples(); ++n)
        EXPECT_LE(std::abs(out->getSample(0, n)), 1.2f) << n;
}

} // namespace
} // namespace ovra
