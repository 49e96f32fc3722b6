#include "dsp/WindowedSincResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace ovra
{
namespace
{

struct RatioCase
{
    double ratio;
    int numInput;
    int skip;
};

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

    const int total = static_cast<int>(std::ceil(c.numInput / c.ratio)) + 150;
    std::vector<float> expected(static_cast<size_t>(total));
    juce::WindowedSincInterpolator interpolator;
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

INSTANTIATE_TEST_SUITE_P(Ratios, WindowedSincResamplerTest,
                         ::testing::Values(RatioCase{48000.0 / 26040.0, 5000, 55},
                                           RatioCase{44100.0 / 26040.0, 4001, 60},
                                           RatioCase{96000.0 / 26040.0, 3000, 28},
                                           RatioCase{22050.0 / 26040.0, 2000, 119}, RatioCase{1.0, 700, 100},
                                           RatioCase{0.5, 300, 0}, RatioCase{2.0, 1000, 3},
                                           RatioCase{48000.0 / 8000.0, 9000, 17}, RatioCase{1.7, 7, 0}));

} // namespace
} // namespace ovra
