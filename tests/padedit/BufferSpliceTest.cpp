/*
 * Checks the two buffer operations behind pasting: spliceBuffer replaces a sample range by an
 * insert, and conformClipBuffer first brings a clip to the target's channel count and sample rate.
 * Small buffers with numbered samples show exactly which sample went where, while tones measured
 * by RMS show what resampling does to the signal. Both operations return an optional, so the tests
 * check for a value before reading it. The length functions are checked alongside, since they
 * predict the result without building it.
 */
#include "padedit/BufferSplice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Sample i of channel c holds base + c * 1000 + i, so a value tells its origin: with base 500,
// channel 1 starts at 1500. Values stay unique up to 1000 samples per channel.
juce::AudioBuffer<float> numbered(int channels, int samples, float base = 0.0f)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, base + static_cast<float>(c * 1000 + i));
    return buffer;
}

// Copies one channel into a vector, so that a single comparison covers both its length and its
// contents.
std::vector<float> channelOf(const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto* data = buffer.getReadPointer(channel);
    return {data, data + buffer.getNumSamples()};
}

// The peak is 0.5, which gives an RMS of about 0.354 over whole periods.
juce::AudioBuffer<float> tone(double hz, double rate, int samples)
{
    juce::AudioBuffer<float> buffer(1, samples);
    for (int i = 0; i < samples; ++i)
        buffer.setSample(0, i, 0.5f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate)));
    return buffer;
}

// Measures channel 0 from "from" up to but not including "to"; JUCE takes a start and a count,
// hence the subtraction.
float rmsOf(const juce::AudioBuffer<float>& buffer, int from, int to)
{
    return buffer.getRMSLevel(0, from, to - from);
}
} // namespace

TEST(SpliceBuffer, ReplacesTheRangeByTheInsert)
{
    const auto source = numbered(2, 10);
    const auto insert = numbered(1, 3, 500.0f);

    const auto pasted = ovra::spliceBuffer(source, 4, 6, insert);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->getNumChannels(), 2);
    EXPECT_EQ(channelOf(*pasted, 0), (std::vector<float>{0, 1, 2, 3, 500, 501, 502, 6, 7, 8, 9}));
    // The insert is mono, so its one channel goes into both channels of the result.
    EXPECT_EQ(channelOf(*pasted, 1), (std::vector<float>{1000, 1001, 1002, 1003, 500, 501, 502, 1006, 1007, 1008, 1009}));

    // An insert of zero samples turns the splice into a plain cut: samples 2 to 7 go, and 8
    // follows 1.
    const auto cut = ovra::spliceBuffer(source, 2, 8, juce::AudioBuffer<float>(2, 0));
    ASSERT_TRUE(cut.has_value());
    EXPECT_EQ(channelOf(*cut, 0), (std::vector<float>{0, 1, 8, 9}));

    const auto whole = ovra::spliceBuffer(source, 0, 10, juce::AudioBuffer<float>(2, 0));
    ASSERT_TRUE(whole.has_value());
    // Cutting everything leaves zero samples but keeps the channel count.
    EXPECT_EQ(whole->getNumChannels(), 2);
    EXPECT_EQ(whole->getNumSamples(), 0);

    // from after to: the insert goes in at from and nothing is removed.
    const auto backwards = ovra::spliceBuffer(source, 7, 3, insert);
    ASSERT_TRUE(backwards.has_value());
    EXPECT_EQ(channelOf(*backwards, 0), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 500, 501, 502, 7, 8, 9}));
    // Nothing is removed, so the length is 10 + 3.
    EXPECT_EQ(ovra::splicedLength(source, 7, 3, insert), 13);

    // Beyond the end: appended.
    const auto appended = ovra::spliceBuffer(source, 50, 60, insert);
    ASSERT_TRUE(appended.has_value());
    EXPECT_EQ(appended->getNumSamples(), 13);
    // Index 10 is the first one after the source, so the insert follows without a gap.
    EXPECT_EQ(appended->getSample(0, 10), 500.0f);
}

TEST(SpliceBuffer, SilentPartsAndChannellessBuffersCountAsTheyShould)
{
    juce::AudioBuffer<float> silent(2, 6);
    silent.clear();
    const auto insert = numbered(2, 2, 7.0f);
    const auto result = ovra::spliceBuffer(silent, 3, 3, insert);
    ASSERT_TRUE(result.has_value());
    // JUCE keeps a flag for buffers known to be silent. It must be off once audible samples are
    // written, or later operations may treat the whole buffer as silence.
    EXPECT_FALSE(result->hasBeenCleared());
    EXPECT_EQ(channelOf(*result, 1), (std::vector<float>{0, 0, 0, 1007, 1008, 0, 0, 0}));

    juce::AudioBuffer<float> silentInsert(1, 2);
    silentInsert.clear();
    const auto allSilent = ovra::spliceBuffer(silent, 1, 2, silentInsert);
    ASSERT_TRUE(allSilent.has_value());
    EXPECT_TRUE(allSilent->hasBeenCleared());
    // One of the 6 samples is replaced by 2, which gives 7.
    EXPECT_EQ(allSilent->getNumSamples(), 7);

    // A source without channels is empty whatever length it claims: the result is the insert.
    juce::AudioBuffer<float> noChannels(0, 500);
    const auto fromNothing = ovra::spliceBuffer(noChannels, 100, 200, insert);
    ASSERT_TRUE(fromNothing.has_value());
    // The insert has two channels, yet a source without channels gives a mono result made from the
    // insert's first channel.
    EXPECT_EQ(fromNothing->getNumChannels(), 1);
    EXPECT_EQ(channelOf(*fromNothing, 0), (std::vector<float>{7, 8}));
    EXPECT_EQ(ovra::splicedLength(noChannels, 100, 200, insert), 2);

    // An insert without channels is empty too.
    EXPECT_EQ(ovra::spliceBuffer(numbered(1, 5), 1, 3, juce::AudioBuffer<float>(0, 40))->getNumSamples(), 3);
}

TEST(ConformClipBuffer, ChannelsFollowTheTarget)
{
    const auto mono = numbered(1, 4, 1.0f);
    const auto stereo = ovra::conformClipBuffer(mono, 2, 26040.0, 26040.0);
    ASSERT_TRUE(stereo.has_value());
    EXPECT_EQ(channelOf(*stereo, 0), channelOf(mono, 0));
    EXPECT_EQ(channelOf(*stereo, 1), channelOf(mono, 0));

    juce::AudioBuffer<float> pair(2, 2);
    pair.setSample(0, 0, 0.5f);
    pair.setSample(1, 0, -0.25f);
    pair.setSample(0, 1, 1.0f);
    pair.setSample(1, 1, 0.0f);
    const auto averaged = ovra::conformClipBuffer(pair, 1, 44100.0, 44100.0);
    ASSERT_TRUE(averaged.has_value());
    // Each output sample is the mean of both channels: (0.5 - 0.25) / 2 is 0.125 and (1 + 0) / 2
    // is 0.5.
    EXPECT_EQ(channelOf(*averaged, 0), (std::vector<float>{0.125f, 0.5f}));

    // A target of zero channels is raised to one, even for an empty clip.
    const auto none = ovra::conformClipBuffer(juce::AudioBuffer<float>(0, 0), 0, 44100.0, 26040.0);
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->getNumChannels(), 1);
    EXPECT_EQ(none->getNumSamples(), 0);

    // A rate of zero or below gives no result, whichever side it is on.
    EXPECT_FALSE(ovra::conformClipBuffer(mono, 2, 0.0, 26040.0).has_value());
    EXPECT_FALSE(ovra::conformClipBuffer(mono, 2, 26040.0, -1.0).has_value());
}

TEST(ConformClipBuffer, AHigherClipRateIsLowPassedOnTheWayDown)
{
    // 44100 -> 26040: llround(L x 26040 / 44100) samples, and a 16 kHz tone (above the new
    // Nyquist) is filtered out instead of folding back as 10 kHz.
    const int length = 44100;
    const auto high = tone(16000.0, 44100.0, length);
    const auto down = ovra::conformClipBuffer(high, 1, 44100.0, 26040.0);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->getNumSamples(), std::llround(length * 26040.0 / 44100.0));
    // The first 2000 samples are left out to keep the filter's start-up from disturbing the
    // measurement.
    EXPECT_LT(rmsOf(*down, 2000, 20000), 0.01f * rmsOf(high, 2000, 20000));

    // A tone in band comes through.
    const auto low = tone(1000.0, 44100.0, length);
    const auto lowDown = ovra::conformClipBuffer(low, 1, 44100.0, 26040.0);
    ASSERT_TRUE(lowDown.has_value());
    EXPECT_NEAR(rmsOf(*lowDown, 2000, 20000), rmsOf(low, 2000, 20000), 0.02f);

    // 0.05 Hz apart counts as the same rate: copied unchanged.
    const auto same = ovra::conformClipBuffer(low, 1, 26040.05, 26040.0);
    ASSERT_TRUE(same.has_value());
    ASSERT_EQ(same->getNumSamples(), length);
    // Compared byte by byte, because even a tiny rounding change would mean the samples had been
    // resampled.
    EXPECT_EQ(std::memcmp(same->getReadPointer(0), low.getReadPointer(0), sizeof(float) * length), 0);

    // Up: the plain resampler, to llround(L x 44100 / 26040).
    const auto up = ovra::conformClipBuffer(tone(500.0, 26040.0, 2604), 2, 26040.0, 44100.0);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ(up->getNumChannels(), 2);
    // 2604 samples are a tenth of a second at 26040 Hz, so 4410 are expected at 44100 Hz.
    EXPECT_EQ(up->getNumSamples(), std::llround(2604 * 44100.0 / 26040.0));
}

TEST(ConformClipBuffer, AResultOfTwoToTheThirtyFramesIsRefusedBeforeAnythingIsMade)
{
    // 1000 samples at 1 Hz into 1.1 MHz: 1.1e9 frames, more than 2^30.
    const auto clip = numbered(1, 1000);
    EXPECT_GE(ovra::conformedLength(clip, 1.0, 1.1e6), ovra::maxSpliceFrames);
    EXPECT_FALSE(ovra::conformClipBuffer(clip, 2, 1.0, 1.1e6).has_value());
    // An unusable rate is reported as -1, which keeps it apart from the valid length 0.
    EXPECT_EQ(ovra::conformedLength(clip, 0.0, 26040.0), -1);
}
