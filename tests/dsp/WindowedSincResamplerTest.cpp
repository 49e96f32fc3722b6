/*
 * Holds the windowed sinc resampler to the bits of the framework's interpolator. The first suite
 * checks the free function on one channel, the second the WindowedSincResampler class on one to
 * three channels, with wide vectors allowed and not. In both, the interpolator renders from output
 * 0, while the tested code starts at output skip, so results are compared shifted by that many
 * samples. The class is used in a fixed order: construct, choose the path, fill the inputs,
 * render.
 */
#include "dsp/WindowedSincResampler.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <vector>

namespace ovra
{
namespace
{

// The ratio is input samples per output sample: 48000 / 26040 is about 1.84 and shortens the
// signal, 0.5 doubles its length. skip counts the leading outputs left out.
struct RatioCase
{
    double ratio;
    int numInput;
    int skip;
};

// GoogleTest prints the parameter of a failing case through this operator; without it the message
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const RatioCase& c)
{
    return out << "ratio " << c.ratio << ", " << c.numInput << " in, skip " << c.skip;
}

class WindowedSincResamplerTest : public ::testing::TestWithParam<RatioCase>
{
};

// The resampler must give exactly what the framework's interpolator gives for the same input.
TEST_P(WindowedSincResamplerTest, MatchesTheFrameworkInterpolatorBitForBit)
{
    const auto c = GetParam();
    juce::Random random(1234);
    std::vector<float> input(static_cast<size_t>(c.numInput));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.7f * std::sin(0.013f * static_cast<float>(i)) + 0.2f * (random.nextFloat() - 0.5f);

    // The extra 150 outputs run past the end of the input, so the tail is compared as well. For
    // ratio 2.0 and 1000 samples the total is 500 + 150 = 650, of which 647 remain after a skip of
    // 3.
    const int total = static_cast<int>(std::ceil(c.numInput / c.ratio)) + 150;
    std::vector<float> expected(static_cast<size_t>(total));
    juce::WindowedSincInterpolator interpolator;
    // The final 0 turns wrapping off: the input does not start again once its samples are used up.
    interpolator.process(c.ratio, input.data(), expected.data(), total, c.numInput, 0);

    std::vector<float> actual(static_cast<size_t>(total - c.skip));
    interpolateWindowedSinc(input.data(), c.numInput, c.ratio, c.skip, actual.data(), total - c.skip);

    for (int o = c.skip; o < total; ++o)
        ASSERT_EQ(std::memcmp(&expected[static_cast<size_t>(o)], &actual[static_cast<size_t>(o - c.skip)],
                              sizeof(float)),
                  0)
            << "output " << o << ": " << expected[static_cast<size_t>(o)] << " vs "
            << actual[static_cast<size_t>(o - c.skip)];
}

// The ratios go from 0.5 to 6. With 7 samples at ratio 1.7 the total is 5 + 150 = 155, so nearly
// all outputs lie past the end of the input.
INSTANTIATE_TEST_SUITE_P(Ratios, WindowedSincResamplerTest,
                         ::testing::Values(RatioCase{48000.0 / 26040.0, 5000, 55},
                                           RatioCase{44100.0 / 26040.0, 4001, 60},
                                           RatioCase{96000.0 / 26040.0, 3000, 28},
                                           RatioCase{22050.0 / 26040.0, 2000, 119}, RatioCase{1.0, 700, 100},
                                           RatioCase{0.5, 300, 0}, RatioCase{2.0, 1000, 3},
                                           RatioCase{48000.0 / 8000.0, 9000, 17}, RatioCase{1.7, 7, 0}));

struct ChannelsCase
{
    double ratio;
    int numInput;
    int skip;
    int channels;
};

std::ostream& operator<<(std::ostream& out, const ChannelsCase& c)
{
    return out << "ratio " << c.ratio << ", " << c.numInput << " in, skip " << c.skip << ", " << c.channels
               << " channels";
}

class WindowedSincChannelsTest : public ::testing::TestWithParam<ChannelsCase>
{
};

// Several channels at once, on the wide vectors and on the generic path, give exactly what the
// framework's interpolator gives for each channel on its own, with subnormals kept and with
// them flushed (as the import conditioning runs). A NaN or an infinity in one channel stays in
// the outputs that read it and never reaches the other channels.
void expectEveryChannelMatches(const ChannelsCase& c)
{
    // One generator serves all channels in turn, so each gets different noise, and the sine
    // frequency rises with the channel number. Mixed-up channels would not compare equal.
    juce::Random random(99);
    std::vector<std::vector<float>> inputs(static_cast<size_t>(c.channels));
    for (int ch = 0; ch < c.channels; ++ch)
    {
        auto& input = inputs[static_cast<size_t>(ch)];
        input.resize(static_cast<size_t>(c.numInput));
        for (size_t i = 0; i < input.size(); ++i)
            input[i] = 0.6f * std::sin(0.011f * static_cast<float>(i) * static_cast<float>(ch + 1)) +
                       0.3f * (random.nextFloat() - 0.5f);
    }
    // Channel 1 (when there is one) holds special values: silence, negative zero, subnormals,
    // and an infinity and a NaN that must not spread to other channels.
    if (c.channels > 1 && c.numInput > 400)
    {
        auto& special = inputs[1];
        std::fill(special.begin() + 100, special.begin() + 300, 0.0f);
        special[150] = -0.0f;
        special[160] = 1.0e-41f;
        special[static_cast<size_t>(c.numInput / 2)] = std::numeric_limits<float>::infinity();
        special[static_cast<size_t>(c.numInput / 2 + 40)] = std::numeric_limits<float>::quiet_NaN();
    }

    const int total = static_cast<int>(std::ceil(c.numInput / c.ratio)) + 150;
    const int count = total - c.skip;
    std::vector<std::vector<float>> expected(static_cast<size_t>(c.channels));
    for (int ch = 0; ch < c.channels; ++ch)
    {
        expected[static_cast<size_t>(ch)].resize(static_cast<size_t>(total));
        // A new interpolator per channel starts with no history, so nothing carries over from the
        // channel before.
        juce::WindowedSincInterpolator interpolator;
        interpolator.process(c.ratio, inputs[static_cast<size_t>(ch)].data(), expected[static_cast<size_t>(ch)].data(),
                             total, c.numInput, 0);
    }

    for (const bool wide : {true, false})
    {
        // Each path gets its own resampler with freshly copied inputs, so the second pass cannot
        // depend on what the first left behind.
        WindowedSincResampler resampler(c.numInput, c.ratio, c.skip, count, c.channels);
        resampler.allowWideVectors(wide);
        for (int ch = 0; ch < c.channels; ++ch)
            std::copy(inputs[static_cast<size_t>(ch)].begin(), inputs[static_cast<size_t>(ch)].end(),
                      resampler.input(ch));
        std::vector<std::vector<float>> actual(static_cast<size_t>(c.channels),
                                               std::vector<float>(static_cast<size_t>(count)));
        std::vector<float*> outputs;
        for (auto& channel : actual)
            outputs.push_back(channel.data());
        // render takes one pointer per channel, each to a buffer with room for the count given to
        // the constructor.
        resampler.render(outputs.data());

        for (int ch = 0; ch < c.channels; ++ch)
            for (int o = 0; o < count; ++o)
            {
                const float e = expected[static_cast<size_t>(ch)][static_cast<size_t>(o + c.skip)];
                const float a = actual[static_cast<size_t>(ch)][static_cast<size_t>(o)];
                // For a NaN it is enough that both are NaN, as the sign and payload bits may
                // depend on the order of operations. All other values, infinities included, must
                // agree bit for bit.
                if (std::isnan(e))
                    ASSERT_TRUE(std::isnan(a)) << "channel " << ch << ", output " << o;
                else
                    ASSERT_EQ(std::memcmp(&e, &a, sizeof(float)), 0)
                        << (wide ? "wide" : "generic") << " path, channel " << ch << ", output " << o << ": " << e
                        << " vs " << a;
            }
    }
}

TEST_P(WindowedSincChannelsTest, EveryChannelMatchesTheFrameworkInterpolatorOnBothPaths)
{
    expectEveryChannelMatches(GetParam());
}

TEST_P(WindowedSincChannelsTest, EveryChannelMatchesTheFrameworkInterpolatorWithSubnormalsFlushed)
{
    // The object must live through the whole call: it switches the floating-point mode of this
    // thread and restores it when destroyed. Interpolator and resampler thus both run with
    // flushing on.
    const juce::ScopedNoDenormals flushed;
    expectEveryChannelMatches(GetParam());
}

// One, two and three channels are covered, so the count is not always even. Ratio 1.0 places the
// outputs at whole input steps, and the 7-sample case is almost entirely tail.
INSTANTIATE_TEST_SUITE_P(Channels, WindowedSincChannelsTest,
                         ::testing::Values(ChannelsCase{44100.0 / 26040.0, 6001, 60, 2},
                                           ChannelsCase{48000.0 / 26040.0, 5003, 55, 2},
                                           ChannelsCase{96000.0 / 26040.0, 4000, 28, 3},
                                           ChannelsCase{22050.0 / 26040.0, 3001, 119, 2},
                                           ChannelsCase{44100.0 / 26040.0, 3000, 60, 1},
                                           ChannelsCase{1.0, 900, 100, 2}, ChannelsCase{1.7, 7, 0, 2},
                                           ChannelsCase{48000.0 / 8000.0, 9000, 17, 2}));

} // namespace
} // namespace ovra
