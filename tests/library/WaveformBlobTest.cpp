// The waveform thumbnail blob: its bytes, its bins and what the decoder refuses.
#include "library/WaveformBlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ovra::library;

namespace
{
// Reinterprets a stored byte as signed, so 0x81 reads as -127. The checked at() throws on an index
// past the end, so a blob that is too short fails the test instead of being read out of bounds.
int8_t blobByte(const std::vector<uint8_t>& blob, size_t index)
{
    return static_cast<int8_t>(blob.at(index));
}
} // namespace

TEST(WaveformBlob, HeaderAndSizeFollowTheBinCount)
{
    juce::AudioBuffer<float> audio(1, 1000);
    audio.clear();
    struct Case
    {
        int requested;
        size_t bins;
    };
    // Zero and negative requests fall back to 256 bins, and 70000 is cut to 65535, the largest
    // count the two header bytes can hold.
    for (const auto& c : {Case{256, 256}, Case{0, 256}, Case{-3, 256}, Case{70000, 65535}, Case{1, 1}})
    {
        const auto blob = encodeWaveformBlob(audio, c.requested);
        // Four header bytes, then a minimum and a maximum byte for each bin. The fatal check also
        // keeps the header reads below off a blob of the wrong size.
        ASSERT_EQ(blob.size(), 4 + 2 * c.bins) << c.requested;
        EXPECT_EQ(blob[0], 0xE1);
        EXPECT_EQ(blob[1], 0x01);
        EXPECT_EQ(blob[2] | (blob[3] << 8), static_cast<int>(c.bins));
    }
    EXPECT_EQ(encodeWaveformBlob(audio, 256).size(), 516u);
}

TEST(WaveformBlob, BinsHoldTheMonoMinimumAndMaximumClippedToOneTwentySeven)
{
    juce::AudioBuffer<float> audio(2, 8);
    const float left[8] = {-1.0f, 1.0f, 2.0f, -3.0f, 0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN(),
                           0.125f};
    const float right[8] = {-1.0f, 1.0f, 2.0f, -3.0f, -0.5f, -0.5f, 0.5f, 0.125f};
    for (int i = 0; i < 8; ++i)
    {
        audio.setSample(0, i, left[i]);
        audio.setSample(1, i, right[i]);
    }
    // Eight samples in four bins make two samples a bin, taken from the mean of both channels. In
    // bin 3 the means are 0.25 and 0.125, so 31.75 rounds to 32 and 15.875 to 16.
    const auto blob = encodeWaveformBlob(audio, 4);
    // Bin 0: -1 and +1; bin 1: beyond the range; bin 2: opposite channels; bin 3: NaN counts as 0.
    const int8_t expected[8] = {-127, 127, -127, 127, 0, 0, 16, 32};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(blobByte(blob, 4 + i), expected[i]) << i;
    for (size_t i = 4; i < blob.size(); ++i)
        EXPECT_NE(blob[i], 0x80) << "a byte is never -128";
}

TEST(WaveformBlob, FewerSamplesThanBinsLeaveEmptyBinsAtZero)
{
    juce::AudioBuffer<float> audio(1, 100);
    for (int i = 0; i < 100; ++i)
        audio.setSample(0, i, 0.5f);
    const auto blob = encodeWaveformBlob(audio, 256);
    int filled = 0;
    for (int bin = 0; bin < 256; ++bin)
    {
        const auto low = blobByte(blob, static_cast<size_t>(4 + 2 * bin));
        const auto high = blobByte(blob, static_cast<size_t>(5 + 2 * bin));
        EXPECT_EQ(low, high);
        // Bin n covers the samples from start up to but not including end, in whole-number
        // division. Bin 0 runs from 0 to 0 and is empty; bin 2 runs from 200 / 256 = 0 to 300 /
        // 256 = 1 and holds sample 0.
        const int64_t start = int64_t{100} * bin / 256;
        const int64_t end = int64_t{100} * (bin + 1) / 256;
        EXPECT_EQ(low, start < end ? 64 : 0) << bin; // 0.5 x 127 = 63.5, ties to even
        filled += start < end ? 1 : 0;
    }
    EXPECT_EQ(filled, 100);

    // A buffer without channels or samples still gives a blob of full size, here 4 + 2 x 8 bytes
    // with zeroed bins.
    juce::AudioBuffer<float> none(0, 0);
    const auto silent = encodeWaveformBlob(none, 8);
    EXPECT_EQ(silent,
              (std::vector<uint8_t>{0xE1, 0x01, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(WaveformBlob, DecodingGivesBackTheBinsAndRefusesEverythingElse)
{
    const std::vector<uint8_t> blob = {0xE1, 0x01, 0x02, 0x00, 0x81, 0x7F, 0x00, 0x40};
    const auto decoded = decodeWaveformBlob(blob);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->version, 1);
    ASSERT_EQ(decoded->bins.size(), 2u);
    EXPECT_FLOAT_EQ(decoded->bins[0].first, -1.0f);
    EXPECT_FLOAT_EQ(decoded->bins[0].second, 1.0f);
    EXPECT_FLOAT_EQ(decoded->bins[1].second, 64.0f / 127.0f);

    auto with = [&blob](size_t index, uint8_t value)
    {
        auto changed = blob;
        changed[index] = value;
        return changed;
    };
    auto longer = blob;
    longer.push_back(0);
    auto shorter = blob;
    shorter.pop_back();
    // In order: a header cut short, a wrong first byte, another version, a count of zero bins, one
    // byte too many, one too few, and no bytes. The length must match the bin count exactly.
    for (const auto& bad :
         {std::vector<uint8_t>{0xE1, 0x01, 0x00}, with(0, 0xE2), with(1, 0x02),
          std::vector<uint8_t>{0xE1, 0x01, 0x00, 0x00}, longer, shorter, std::vector<uint8_t>{}})
        EXPECT_FALSE(decodeWaveformBlob(bad).has_value());
}
