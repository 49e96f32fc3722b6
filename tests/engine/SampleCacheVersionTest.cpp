/*
 * Inserts, evicts and re-inserts one key, checking that its version is 0 while absent and higher
 * after the second insert.
 */
#include "engine/SampleCache.h"

#include <gtest/gtest.h>

TEST(SampleCacheVersion, EveryNewBufferGetsANewVersion)
{
    ovra::SampleCache cache;
    EXPECT_EQ(cache.getVersion("a"), 0u);

    auto first = std::make_unique<juce::AudioBuffer<float>>(1, 4);
    ASSERT_TRUE(cache.insertProcessed("a", first, 26040.0).ok);
    const auto v1 = cache.getVersion("a");
    EXPECT_GT(v1, 0u);

    cache.evictWithPrefix("a", [](const juce::String&) { return false; });
    EXPECT_EQ(cache.getVersion("a"), 0u);

    auto second = std::make_unique<juce::AudioBuffer<float>>(1, 4);
    ASSERT_TRUE(cache.insertProcessed("a", second, 26040.0).ok);
    // Greater than v1, not merely non-zero: a count restarted by the eviction could repeat the old
    // number.
    EXPECT_GT(cache.getVersion("a"), v1);
}
