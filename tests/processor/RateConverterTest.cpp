/*
 * Checks RateConverter by streaming generated signals through it and comparing what comes out.
 * Each test calls prepare() first, then hands the converter to convert(), which keeps its own read
 * position while the converter keeps its history and waiting samples between calls. That split
 * lets a test call convert() twice on one converter to see what survives, either with a changed
 * channel mask or after reset(). The table of rate cases drives the chunking and latency tests;
 * the others choose their own rates.
 */
#include "processor/conversion/RateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ovra
{
namespace
{

// Runs a whole signal through a converter in output chunks of the given sizes (repeated),
// feeding each call what the converter asks for: ceil(ratio x out) - waiting + 8 samples.
std::vector<std::vector<float>> convert(RateConverter& converter, const std::vector<std::vector<float>>& input,
                                        int totalOutput, const std::vector<int>& chunkSizes,
                                        std::uint64_t mask = ~std::uint64_t{0})
{
    const int channels = static_cast<int>(input.size());
    std::vector<std::vector<float>> out(input.size());
    const int inputLength = static_cast<int>(input[0].size());
    int read = 0, written = 0;
    size_t chunk = 0;
    while (written < totalOutput)
    {
        // Sizes repeat in a cycle and the last one is trimmed to fit: the seven sizes used below
        // add up to 1400, so 4000 samples take two cycles and end with 311 in place of 511.
        const int size = std::min(chunkSizes[chunk++ % chunkSizes.size()], totalOutput - written);
        const int wanted = static_cast<int>(std::ceil(converter.ratio() * size)) - converter.waitingSamples() + 8;
        // Zero when enough samples are already waiting, and never more than the input has left,
        // which also keeps the clamp's upper bound from going negative.
        const int feed = std::clamp(wanted, 0, inputLength - read);
        std::vector<const float*> pointers;
        for (const auto& channel : input)
            pointers.push_back(channel.data() + read);
        juce::AudioBuffer<float> block(channels, size);
        block.clear();
        converter.process(pointers.data(), channels, feed, block, size, mask);
        // Everything offered counts as taken, so the converter has to hold on to what it did not
        // use; waitingSamples() then lowers the next request.
        read += feed;
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(c)].insert(out[static_cast<size_t>(c)].end(), block.getReadPointer(c),
                                               block.getReadPointer(c) + size);
        written += size;
    }
    return out;
}

// A sine plus a square wave that flips between 0.2 and -0.2 every 37 samples, giving hard edges as
// well as a smooth curve. The sine's frequency grows with the channel number, so mixed-up channels
// would differ.
std::vector<std::vector<float>> testSignal(int channels, int length)
{
    std::vector<std::vector<float>> signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(length)));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            signal[static_cast<size_t>(c)][static_cast<size_t>(i)] =
                0.5f * static_cast<float>(std::sin(0.013 * (c + 1) * i)) + ((i / 37) % 2 == 0 ? 0.2f : -0.2f);
    return signal;
}

struct RateCase
{
    int mode;
    double source;
    double target;
};

// Both modes get rates going up and going down.
const RateCase rateCases[] = {
    {RateConverter::HeldSinc, 26040.0, 44100.0}, {RateConverter::HeldSinc, 26040.0, 48000.0},
    {RateConverter::Lagrange, 26040.0, 44100.0}, {RateConverter::Lagrange, 44100.0, 26040.0},
    {RateConverter::HeldSinc, 48000.0, 44100.0}, {RateConverter::Lagrange, 48000.0, 96000.0},
};

TEST(RateConverterTest, ChunksOfAnySizeGiveTheSameOutputAsOneCall)
{
    // Enough input for the steepest case: 44100 / 26040 is about 1.69, so 4000 outputs use about
    // 6774 samples.
    const auto input = testSignal(2, 8000);
    constexpr int total = 4000;
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.source << " -> " << c.target);
        RateConverter whole(c.mode);
        whole.prepare(2, total, c.source, c.target);
        const auto expected = convert(whole, input, total, {total});

        RateConverter pieces(c.mode);
        // 512 is the largest chunk in the list below.
        pieces.prepare(2, 512, c.source, c.target);
        const auto actual = convert(pieces, input, total, {1, 512, 17, 256, 3, 100, 511});
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < static_cast<size_t>(total); ++i)
                ASSERT_NEAR(actual[ch][i], expected[ch][i], 1e-6f) << "channel " << ch << " sample " << i;
    }
}

TEST(RateConverterTest, StepArrivesAfterTheReportedLatency)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.source << " -> " << c.target);
        RateConverter converter(c.mode);
        converter.prepare(1, 256, c.source, c.target);
        // A step at input sample 0 reaches half height at output time 0 plus the delay.
        const std::vector<std::vector<float>> step(1, std::vector<float>(3000, 1.0f));
        const auto out = convert(converter, step, 1500, {256});
        int crossing = 0;
        // An output that never rises leaves this at 1500.
        while (crossing < 1500 && out[0][static_cast<size_t>(crossing)] < 0.5f)
            ++crossing;
        EXPECT_NEAR(crossing, converter.latencySamples(), 3.0);
        EXPECT_NEAR(out[0][1400], 1.0f, 2e-3f);
    }
}

TEST(RateConverterTest, PreparedShapes)
{
    RateConverter up(RateConverter::HeldSinc);
    up.prepare(2, 512, 26040.0, 44100.0);
    EXPECT_FALSE(up.isDownsampling());
    EXPECT_NEAR(up.ratio(), 0.590476, 1e-6);

    RateConverter equal(RateConverter::HeldSinc);
    equal.prepare(2, 512, 44100.0, 44100.0);
    EXPECT_EQ(equal.latencySamples(), 0);

    RateConverter nearlyOne(RateConverter::Lagrange);
    // A ratio this close above 1 must not count as downsampling.
    nearlyOne.prepare(1, 64, 1.0000000005, 1.0);
    EXPECT_FALSE(nearlyOne.isDownsampling());

    RateConverter down(RateConverter::HeldSinc);
    down.prepare(2, 512, 48000.0, 44100.0);
    EXPECT_TRUE(down.isDownsampling());

    RateConverter badRates(RateConverter::Lagrange);
    // Zero channels and a zero rate fall back to one channel and a ratio of 1.
    badRates.prepare(0, 64, 0.0, 44100.0);
    EXPECT_EQ(badRates.ratio(), 1.0);
    EXPECT_EQ(badRates.channels(), 1);
}

TEST(RateConverterTest, MaskedChannelIsSilentAndRejoinsAtChannelZerosPosition)
{
    const auto input = testSignal(3, 4000);
    RateConverter converter(RateConverter::HeldSinc);
    converter.prepare(3, 256, 26040.0, 44100.0);
    // Bit c of the mask enables channel c, so only channel 0 runs here.
    const auto silent = convert(converter, input, 1024, {256}, 0b001);
    for (float v : silent[1])
        ASSERT_EQ(v, 0.0f);
    for (float v : silent[2])
        ASSERT_EQ(v, 0.0f);
    EXPECT_NE(silent[0][600], 0.0f);

    // Channel 2 returns with an empty history: a constant 1 on it settles to 1 where a channel
    // that was never stopped would simply continue.
    std::vector<std::vector<float>> ones(3, std::vector<float>(4000, 1.0f));
    const auto back = convert(converter, ones, 512, {256}, 0b101);
    for (float v : back[1])
        ASSERT_EQ(v, 0.0f);
    EXPECT_NEAR(back[2][0], 0.0f, 1e-3f);
    EXPECT_NEAR(back[2][300], 1.0f, 1e-3f);
}

TEST(RateConverterTest, ResetForgetsHistory)
{
    const auto input = testSignal(1, 3000);
    RateConverter converter(RateConverter::Lagrange);
    converter.prepare(1, 256, 26040.0, 44100.0);
    const auto first = convert(converter, input, 700, {256});
    converter.reset();
    EXPECT_EQ(converter.waitingSamples(), 0);
    // Compared exactly: a leftover waiting sample or fractional position would change the feeding
    // or the values.
    const auto second = convert(converter, input, 700, {256});
    EXPECT_EQ(first, second);
}

} // namespace
} // namespace ovra
