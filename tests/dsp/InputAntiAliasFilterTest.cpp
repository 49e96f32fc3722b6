/*
 * Checks the filter's design limits, its response and the cases where it leaves samples alone.
 * Response is measured in the time domain: a test designs the filter, then peakOfSine sends a sine
 * through it and returns the settled peak.
 */
#include "dsp/InputAntiAliasFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovra
{
namespace
{

// The caller must have designed the filter for the same rate. The reset drops what an earlier
// signal left behind, and skipping the first half keeps the start-up transient out of the peak.
double peakOfSine(InputAntiAliasFilter& filter, double rate, double frequency)
{
    const int n = static_cast<int>(rate); // one second; measure the last half
    juce::AudioBuffer<float> buffer(1, n);
    for (int i = 0; i < n; ++i)
        buffer.setSample(
            0, i, static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency * i / rate)));
    filter.reset();
    filter.process(buffer);
    double peak = 0.0;
    for (int i = n / 2; i < n; ++i)
        peak = std::max(peak, static_cast<double>(std::abs(buffer.getSample(0, i))));
    return peak;
}

TEST(InputAntiAliasFilterTest, EdgeIsLimitedToTheUsableRange)
{
    // The upper limit is 0.495 of the rate: 44100 gives 21829.5. At rate 0 that limit falls below
    // the lower one, and 20 Hz wins.
    InputAntiAliasFilter filter;
    filter.design(44100.0, 30000.0);
    EXPECT_DOUBLE_EQ(filter.designedEdgeHz(), 21829.5);
    filter.design(44100.0, 10.0);
    EXPECT_DOUBLE_EQ(filter.designedEdgeHz(), 20.0);
    filter.design(0.0, 5000.0);
    EXPECT_DOUBLE_EQ(filter.designedEdgeHz(), 20.0);
}

TEST(InputAntiAliasFilterTest, UndesignedFilterLeavesTheBufferAlone)
{
    InputAntiAliasFilter filter;
    juce::AudioBuffer<float> buffer(2, 8);
    buffer.clear();
    buffer.setSample(0, 3, 1.0f);
    filter.process(buffer);
    EXPECT_EQ(buffer.getSample(0, 3), 1.0f);
    EXPECT_FALSE(filter.isReady());
}

TEST(InputAntiAliasFilterTest, PassesDcAndTheBandAndStopsAboveTheEdge)
{
    InputAntiAliasFilter filter;
    const double rate = 48000.0;
    filter.design(rate, 15000.0);

    juce::AudioBuffer<float> dc(1, 20000);
    juce::FloatVectorOperations::fill(dc.getWritePointer(0), 0.5f, 20000);
    filter.process(dc);
    EXPECT_NEAR(dc.getSample(0, 19999), 0.5f, 1e-4);

    EXPECT_NEAR(peakOfSine(filter, rate, 1000.0), 1.0, 0.04); // within the 0.3 dB ripple
    // 75 dB down is a factor of 10^(-75/20), about 1.78e-4.
    EXPECT_LT(peakOfSine(filter, rate, 17000.0), 1.8e-4);     // at least 75 dB down
    EXPECT_LT(peakOfSine(filter, rate, 22000.0), 1.8e-4);
}

TEST(InputAntiAliasFilterTest, ThirdChannelIsUntouched)
{
    InputAntiAliasFilter filter;
    filter.design(48000.0, 15000.0);
    juce::AudioBuffer<float> buffer(3, 4);
    buffer.clear();
    buffer.setSample(2, 0, 1.0f);
    buffer.setSample(0, 0, 1.0f);
    filter.process(buffer);
    EXPECT_EQ(buffer.getSample(2, 0), 1.0f);
    // Shows that the filter did run, so the untouched third channel is not just the result of a
    // call that did nothing.
    EXPECT_NE(buffer.getSample(0, 0), 1.0f);
}

} // namespace
} // namespace ovra
