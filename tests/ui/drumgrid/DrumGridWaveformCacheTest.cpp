#include "ui/drumgrid/DrumGridWaveformCache.h"

#include "engine/SampleCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using ovra::ui::drumgrid::WaveformCache;

// A sine of n frames stored under id, in place of any sound there.
void storeSound(ovra::SampleCache& samples, const juce::String& id, int n)
{
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(1, n);
    for (int i = 0; i < n; ++i)
        buffer->setSample(0, i, 0.5f * std::sin(0.05f * static_cast<float>(i)));
    ASSERT_TRUE(samples.replaceProcessed(id, buffer, 26040.0).ok);
}

WaveformCache::Found findNow(WaveformCache& cache, const ovra::SampleCache& samples, const juce::String& id)
{
    const auto* buffer = samples.getBuffer(id);
    return cache.find(id, buffer != nullptr ? buffer->getNumSamples() : 0, samples.getVersion(id));
}
} // namespace

TEST(DrumGridWaveformCache, APyramidIsBuiltWhenAskedForAndFoundWhileItsSoundStaysTheSame)
{
    ovra::SampleCache samples;
    storeSound(samples, "kick", 4000);
    WaveformCache cache;
    EXPECT_EQ(findNow(cache, samples, "kick").pyramid, nullptr);
    EXPECT_TRUE(cache.request("kick"));
    EXPECT_FALSE(cache.request("kick")) << "one request per sound";
    EXPECT_EQ(cache.waiting(), 1);
    EXPECT_TRUE(cache.buildWaiting(samples, 2));
    EXPECT_EQ(cache.waiting(), 0);
    EXPECT_EQ(cache.builds(), 1);
    EXPECT_TRUE(cache.holds("kick"));
    EXPECT_NE(findNow(cache, samples, "kick").pyramid, nullptr);

    // A new sound under the id: the old pyramid is not shown, and a new one is asked for.
    storeSound(samples, "kick", 4000);
    const auto stale = findNow(cache, samples, "kick");
    EXPECT_EQ(stale.pyramid, nullptr);
    EXPECT_FALSE(stale.known);
    EXPECT_FALSE(cache.buildWaiting(samples, 2)) << "nothing waits";

    // A sound gone from the cache builds nothing.
    EXPECT_TRUE(cache.request("gone"));
    EXPECT_FALSE(cache.buildWaiting(samples, 2));
    EXPECT_EQ(cache.builds(), 1);
}

TEST(DrumGridWaveformCache, RequestsAndPyramidsStayWithinTheirBounds)
{
    ovra::SampleCache samples;
    WaveformCache cache;
    for (int i = 0; i < WaveformCache::maxRequests + 5; ++i)
        cache.request("s" + juce::String(i));
    EXPECT_EQ(cache.waiting(), WaveformCache::maxRequests);
    cache.dropRequests();
    EXPECT_EQ(cache.waiting(), 0);

    // One more than the bound: the least recently drawn goes, the one just drawn stays.
    for (int i = 0; i <= WaveformCache::maxWaveforms; ++i)
    {
        const juce::String id = "w" + juce::String(i);
        storeSound(samples, id, 64);
        ASSERT_TRUE(cache.request(id));
        ASSERT_TRUE(cache.buildWaiting(samples, 1));
        if (i == 0)
            continue;
        // The first is drawn every time, so the second is the oldest when the bound is reached.
        ASSERT_NE(findNow(cache, samples, "w0").pyramid, nullptr) << i;
    }
    EXPECT_EQ(cache.size(), WaveformCache::maxWaveforms);
    EXPECT_TRUE(cache.holds("w0"));
    EXPECT_FALSE(cache.holds("w1"));
    EXPECT_TRUE(cache.holds("w2"));
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}
