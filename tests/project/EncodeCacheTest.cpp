/*
 * Checks that encoded audio is reused through a cache whose key is made from a sound id, a
 * revision and a rate. The counting cache tells hits from misses: a hit leaves its encode count
 * unchanged, and a miss under a usable key adds one encode and one store.
 */
#include "project/ContentHash.h"
#include "project/EncodeCache.h"
#include "project/ProjectTestBundles.h"

#include <gtest/gtest.h>

namespace ovra::project
{
TEST(EncodeCache, KeysNeedASourceAndARevision)
{
    // An empty id or a revision of 0 gives an empty name, which marks the key as not cacheable.
    // The rate is held beside the name, not in it.
    EXPECT_EQ(encodeCacheKey("file:kick", 7, 26040.0).name, "file:kick#7");
    EXPECT_TRUE(encodeCacheKey("", 7, 26040.0).name.isEmpty());
    EXPECT_TRUE(encodeCacheKey("file:kick", 0, 26040.0).name.isEmpty());
    EXPECT_EQ(encodeCacheKey("a", 1, 44100.0).rate, 44100.0);
}

TEST(EncodeCache, SameSoundAndRevisionEncodesOnce)
{
    const auto audio = test::testTone(2, 3000, 5);
    test::CountingEncodeCache cache;
    const auto key = encodeCacheKey("stock:snare", 2, 26040.0);
    EncodedEntry first, second;
    LoadResult result;
    encodeEntryAudio(result, *audio, key, &cache, first);
    ASSERT_TRUE(result.ok);
    encodeEntryAudio(result, *audio, key, &cache, second);
    EXPECT_EQ(cache.encoded, 1);
    EXPECT_EQ(cache.stores, 1);
    EXPECT_EQ(first.bytes, second.bytes); // shared, not copied
    EXPECT_TRUE(first.contentHash.isEmpty());

    // Not cacheable: encoded every time, never stored.
    const auto none = encodeCacheKey("", 0, 26040.0);
    // Two more encodes bring the count from 1 to 3, while the store count stays at 1.
    encodeEntryAudio(result, *audio, none, &cache, first);
    encodeEntryAudio(result, *audio, none, &cache, first);
    EXPECT_EQ(cache.encoded, 3);
    EXPECT_EQ(cache.stores, 1);
}

TEST(EncodeCache, HashingFormCompletesTheHashWithoutStoring)
{
    const auto audio = test::testTone(1, 1000, 8);
    test::CountingEncodeCache cache;
    const auto key = encodeCacheKey("stock:hat", 1, 26040.0);
    EncodedEntry stored;
    LoadResult result;
    encodeEntryAudio(result, *audio, key, &cache, stored);
    ASSERT_EQ(cache.stores, 1);

    EncodedEntry hashed;
    // The bytes come from the cache and the hash is added to the caller's entry alone; the cached
    // entry keeps its empty hash, as the last check of this block shows.
    encodeEntryAudioWithHash(result, *audio, key, &cache, hashed);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(cache.encoded, 1); // a hit
    EXPECT_EQ(hashed.contentHash, contentHashHex(stored.bytes->getData(), stored.bytes->getSize()));
    EXPECT_EQ(cache.stores, 1);
    EXPECT_TRUE(cache.entries[0].second.contentHash.isEmpty());

    EncodedEntry failed;
    // A marker value: if it survives, the failed call has left the caller's entry untouched.
    failed.crc32 = 99;
    juce::AudioBuffer<float> empty(1, 0);
    // The name of key is not empty, so the conditional picks the uncacheable key. The entry stored
    // above therefore cannot answer the call, and the empty buffer gets as far as the encoder.
    encodeEntryAudio(result, empty, key.name.isEmpty() ? key : encodeCacheKey("", 0, 1.0), &cache, failed);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "empty buffer");
    EXPECT_EQ(failed.crc32, 99u);
}
} // namespace ovra::project
