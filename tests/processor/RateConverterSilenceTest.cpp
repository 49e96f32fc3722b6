// The held-sinc converter's silent path: a channel whose history and input hold only zeros skips
// the filter work, and gives the very bytes the filters give, before, during and after the
// silence.
#include "processor/conversion/RateConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using ovra::RateConverter;

// A sound, a long silence (with a stretch of negative zeros, which the silent path leaves to
// the filters), a sound again, and silence to the end.
std::vector<std::vector<float>> soundSilenceSound(int channels, int length)
{
    std::vector<std::vector<float>> signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(length)));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
        {
            const bool sounding = i < 2000 || (i >= 9000 && i < 11000);
            auto& v = signal[static_cast<size_t>(c)][static_cast<size_t>(i)];
            v = sounding ? 0.6f * static_cast<float>(std::sin(0.021 * (c + 1) * i)) + ((i / 41) % 2 == 0 ? 0.25f : -0.25f)
                         : 0.0f;
            if (i >= 5000 && i < 5100)
                v = -0.0f;
        }
    return signal;
}

struct Converted
{
    std::vector<std::vector<float>> out;
    std::vector<int> waiting; // after each call
};

// Feeds the whole signal in output chunks of the given sizes (repeated), asking what the
// converter wants, with a channel mask per call.
Converted run(RateConverter& converter, const std::vector<std::vector<float>>& input, int totalOutput,
              const std::vector<int>& chunkSizes, const std::function<std::uint64_t(int call)>& maskOf)
{
    const int channels = static_cast<int>(input.size());
    const int inputLength = static_cast<int>(input[0].size());
    Converted result;
    result.out.resize(input.size());
    int read = 0, written = 0, call = 0;
    while (written < totalOutput)
    {
        const int size = std::min(chunkSizes[static_cast<size_t>(call) % chunkSizes.size()], totalOutput - written);
        const int wanted = static_cast<int>(std::ceil(converter.ratio() * size)) - converter.waitingSamples() + 8;
        const int feed = std::clamp(wanted, 0, inputLength - read);
        std::vector<const float*> pointers;
        for (const auto& channel : input)
            pointers.push_back(channel.data() + read);
        juce::AudioBuffer<float> block(channels, size);
        // Filled with a pattern, so that anything the converter leaves unwritten shows.
        for (int c = 0; c < channels; ++c)
            juce::FloatVectorOperations::fill(block.getWritePointer(c), 7.0f, size);
        converter.process(pointers.data(), channels, feed, block, size, maskOf(call));
        read += feed;
        for (int c = 0; c < channels; ++c)
            result.out[static_cast<size_t>(c)].insert(result.out[static_cast<size_t>(c)].end(), block.getReadPointer(c),
                                                      block.getReadPointer(c) + size);
        result.waiting.push_back(converter.waitingSamples());
        written += size;
        ++call;
    }
    return result;
}

bool sameBytes(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct SilenceCase
{
    double source;
    double target;
    int channels;
    std::vector<int> chunks;
    bool maskChannelTwo; // channel 2 is masked off for a while during the silence
};
} // namespace

TEST(RateConverterSilence, TheSilentPathGivesTheFiltersBytesBeforeDuringAndAfterASilence)
{
    const SilenceCase cases[] = {
        {26040.0, 48000.0, 2, {512}, false},
        {26040.0, 44100.0, 2, {256, 1, 100, 511, 17}, false},
        {44100.0, 48000.0, 3, {512, 64}, true},
        {26040.0, 96000.0, 1, {128}, false},
        {48000.0, 48000.0, 2, {300}, false},
        {26040.0, 26040.5, 2, {512, 3}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << " -> " << c.target << ", " << c.channels << " channels");
        const auto input = soundSilenceSound(c.channels, 16000);
        const int total = static_cast<int>(16000.0 * c.target / c.source) - 600;
        const auto maskOf = [&c](int call) -> std::uint64_t
        {
            if (c.maskChannelTwo && call >= 20 && call < 40)
                return ~std::uint64_t{0} & ~(std::uint64_t{1} << 2);
            return ~std::uint64_t{0};
        };

        RateConverter plain(RateConverter::HeldSinc);
        plain.setSkipsSilence(false);
        plain.prepare(c.channels, 512, c.source, c.target);
        const auto expected = run(plain, input, total, c.chunks, maskOf);
        EXPECT_EQ(plain.silentChannelBlocks(), 0);
        EXPECT_EQ(plain.settledChannelBlocks(), 0);

        RateConverter fast(RateConverter::HeldSinc);
        ASSERT_TRUE(fast.skipsSilence()) << "on by default";
        fast.prepare(c.channels, 512, c.source, c.target);
        const auto actual = run(fast, input, total, c.chunks, maskOf);
        EXPECT_GT(fast.silentChannelBlocks(), 0) << "the silence took the silent path";
        EXPECT_GT(fast.settledChannelBlocks(), 0) << "and most of it found the channels settled";

        EXPECT_EQ(actual.waiting, expected.waiting) << "the same input is consumed at every call";
        for (int ch = 0; ch < c.channels; ++ch)
        {
            const auto& a = actual.out[static_cast<size_t>(ch)];
            const auto& e = expected.out[static_cast<size_t>(ch)];
            ASSERT_TRUE(sameBytes(a, e)) << "channel " << ch;
            // The second sound came through (the comparison is not between two silences).
            float loudest = 0.0f;
            for (size_t i = a.size() * 6 / 10; i < a.size() * 7 / 10; ++i)
                loudest = std::max(loudest, std::abs(a[i]));
            EXPECT_GT(loudest, 0.3f) << "channel " << ch;
        }
    }
}

TEST(RateConverterSilence, ASilenceShorterThanTheHistoryNeverTakesTheSilentPath)
{
    // 100 input samples of silence between sounds: the history still holds the first sound.
    std::vector<std::vector<float>> input(1, std::vector<float>(4000));
    for (int i = 0; i < 4000; ++i)
        input[0][static_cast<size_t>(i)] =
            i >= 1000 && i < 1100 ? 0.0f : 0.5f * static_cast<float>(std::sin(0.03 * i));
    RateConverter converter(RateConverter::HeldSinc);
    converter.prepare(1, 64, 26040.0, 48000.0);
    run(converter, input, 2500, {64}, [](int) { return ~std::uint64_t{0}; });
    EXPECT_EQ(converter.silentChannelBlocks(), 0);
    converter.reset();
    EXPECT_EQ(converter.silentChannelBlocks(), 0);
}

TEST(RateConverterSilence, BlocksOfSilenceAfterTheFirstCopyAndScanNoQueuedSample)
{
    // The program at rest: the engine's silence converted to the device rate, block after block,
    // then a sound and silence again. Only the block that finds the silence looks at the history
    // and the queue; the others look at their new input alone.
    constexpr int channels = 2;
    constexpr int block = 512;
    RateConverter converter(RateConverter::HeldSinc);
    converter.prepare(channels, block, 26040.0, 48000.0);
    std::vector<std::vector<float>> input(channels, std::vector<float>(static_cast<size_t>(block)));
    juce::AudioBuffer<float> out(channels, block);
    const auto convert = [&](float level)
    {
        const int feed = static_cast<int>(std::ceil(converter.ratio() * block)) - converter.waitingSamples() + 8;
        std::vector<const float*> pointers;
        for (auto& channel : input)
        {
            for (int i = 0; i < feed; ++i)
                channel[static_cast<size_t>(i)] = level == 0.0f ? 0.0f : level * static_cast<float>(std::sin(0.05 * i));
            pointers.push_back(channel.data());
        }
        converter.process(pointers.data(), channels, feed, out, block);
    };

    for (int b = 0; b < 100; ++b)
        convert(0.0f);
    EXPECT_EQ(converter.silentChannelBlocks(), 100 * channels);
    EXPECT_EQ(converter.settledChannelBlocks(), 100 * channels) << "a prepared converter starts settled";

    convert(0.5f);
    const auto settledBefore = converter.settledChannelBlocks();
    const auto silentBefore = converter.silentChannelBlocks();
    EXPECT_EQ(silentBefore, 100 * channels) << "the sound took the filters";
    for (int b = 0; b < 100; ++b)
        convert(0.0f);
    const auto silent = converter.silentChannelBlocks() - silentBefore;
    const auto settled = converter.settledChannelBlocks() - settledBefore;
    EXPECT_GT(silent, 90 * channels) << "the smoothing ran down within a few blocks";
    EXPECT_EQ(settled, silent - channels) << "one block per channel found the silence, the rest were settled";
}
