/*
 * Checks ovra::findNearestZeroCrossing on small hand-made buffers, comparing the returned index
 * with one worked out by hand. A crossing at index i lies between samples i - 1 and i, with zero
 * counted on the positive side. When nothing in range qualifies, the expected answer is the start
 * position, clamped to the buffer if that holds samples.
 */
#include "dsp/ZeroCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
juce::AudioBuffer<float> bufferOf(const std::vector<std::vector<float>>& channels)
{
    // The first channel sets the length, so the other channels must hold at least as many samples.
    const int length = channels.empty() ? 0 : static_cast<int>(channels[0].size());
    juce::AudioBuffer<float> buffer(static_cast<int>(channels.size()), length);
    for (size_t c = 0; c < channels.size(); ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample(static_cast<int>(c), i, channels[c][static_cast<size_t>(i)]);
    return buffer;
}

struct MonoCase
{
    const char* name;
    std::vector<float> samples;
    int position;
    int radius;
    int expected;
};
} // namespace

TEST(ZeroCrossing, MonoCases)
{
    // "Closer below" crosses at 1 and 4, one and two samples from 2, so 1 wins. The negative zero
    // case crosses at 1 and 2, and 2 is nearer to 3.
    const std::vector<MonoCase> cases{
        {"nearest of two", {0.5f, 0.2f, -0.1f, -0.3f, 0.4f}, 2, 2, 2},
        {"centre itself", {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f}, 2, 1, 2},
        {"closer below", {1.0f, -1.0f, -1.0f, -1.0f, 1.0f}, 2, 2, 1},
        {"tie goes to the lower index", {1.0f, 1.0f, -1.0f, -1.0f, 1.0f}, 3, 1, 2},
        {"zero to negative crosses", {0.5f, 0.0f, -0.2f, -0.5f}, 2, 0, 2},
        {"negative to zero crosses", {-0.5f, -0.2f, 0.0f, 0.5f}, 2, 0, 2},
        {"zero to positive does not", {0.5f, 0.0f, 0.3f, 0.5f}, 2, 0, 2},
        {"negative zero counts as zero", {-0.5f, -0.0f, -0.2f, -0.5f}, 3, 2, 2},
        {"radius zero at index 0", {-1.0f, 1.0f}, 0, 0, 0},
        {"negative radius", {1.0f, -1.0f, 1.0f}, 1, -3, 1},
    };
    for (const MonoCase& c : cases)
        EXPECT_EQ(ovra::findNearestZeroCrossing(bufferOf({c.samples}), c.position, c.radius), c.expected)
            << c.name;
}

TEST(ZeroCrossing, NotANumberNeverCrosses)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ovra::findNearestZeroCrossing(bufferOf({{1.0f, nan, -1.0f, -1.0f}}), 1, 1), 1);
    // The NaN spoils the pairs ending at 1 and 2, so the step from -1 to 1 at index 3 is found.
    EXPECT_EQ(ovra::findNearestZeroCrossing(bufferOf({{1.0f, nan, -1.0f, 1.0f}}), 1, 2), 3);
}

TEST(ZeroCrossing, StereoToleranceOnTheOtherChannel)
{
    struct Case
    {
        float right;
        int expected;
    };
    // The left channel crosses at 2; the right one does not cross anywhere.
    for (const Case& c : {Case{0.005f, 2}, Case{0.02f, 1}, Case{0.01f, 1}})
    {
        // The crossing at 2 counts while the right sample there is below 0.01 in magnitude; 0.01
        // itself fails and position 1 comes back.
        const auto buffer = bufferOf({{0.5f, 0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, c.right, 0.5f}});
        EXPECT_EQ(ovra::findNearestZeroCrossing(buffer, 1, 2), c.expected) << c.right;
    }
    const auto rightCrosses = bufferOf({{0.5f, 0.5f, -0.009f, -0.5f}, {0.5f, 0.5f, -0.5f, -0.5f}});
    EXPECT_EQ(ovra::findNearestZeroCrossing(rightCrosses, 1, 2), 2);
    // With both channels crossing at 2 the tolerance does not matter, although -0.5 is far outside
    // it.
    const auto bothCross = bufferOf({{0.5f, 0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f, -0.5f}});
    EXPECT_EQ(ovra::findNearestZeroCrossing(bothCross, 1, 2), 2);
}

TEST(ZeroCrossing, ThirdChannelIsIgnored)
{
    const auto buffer = bufferOf({{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}});
    EXPECT_EQ(ovra::findNearestZeroCrossing(buffer, 1, 1), 1);
}

TEST(ZeroCrossing, PositionOutsideTheBufferIsClamped)
{
    const auto flat = bufferOf({std::vector<float>(100, 0.25f)});
    EXPECT_EQ(ovra::findNearestZeroCrossing(flat, -50, 10), 0);
    EXPECT_EQ(ovra::findNearestZeroCrossing(flat, 500, 10), 99);

    std::vector<float> samples(100, 0.25f);
    samples[10] = -0.25f;
    samples[11] = -0.25f;
    // The start is clamped to 0 before the radius applies, and the range includes its end: radius
    // 10 reaches the crossing at 10, radius 9 does not.
    EXPECT_EQ(ovra::findNearestZeroCrossing(bufferOf({samples}), -50, 10), 10);
    EXPECT_EQ(ovra::findNearestZeroCrossing(bufferOf({samples}), -50, 9), 0);
}

TEST(ZeroCrossing, EmptyBufferReturnsThePositionUnchanged)
{
    juce::AudioBuffer<float> noSamples(1, 0);
    juce::AudioBuffer<float> noChannels(0, 10);
    EXPECT_EQ(ovra::findNearestZeroCrossing(noSamples, -7, 5), -7);
    EXPECT_EQ(ovra::findNearestZeroCrossing(noChannels, 1234, 5), 1234);
}

TEST(ZeroCrossing, HugeRadiusDoesNotOverflow)
{
    std::vector<float> samples(50, 0.25f);
    samples[40] = -0.25f;
    // 45 plus the largest int does not fit an int. The dip at 40 crosses at 40 and 41, and 41 is
    // nearer.
    EXPECT_EQ(ovra::findNearestZeroCrossing(bufferOf({samples}), 45, std::numeric_limits<int>::max()), 41);
}
