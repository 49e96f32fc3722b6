/*
 * Supplies pad sounds as encoded WAV records, from the cache when it can. Both public functions go
 * through encodeOrReuse and differ in whether a fresh record is stored, what failure leaves in
 * `out`, and whether a content hash is guaranteed.
 */
#include "project/EncodeCache.h"

#include "project/ContentHash.h"
#include "project/PadAudioEntries.h"

namespace ovra::project
{
EncodeKey encodeCacheKey(const juce::String& cacheSource, uint64_t cacheRevision, double rate)
{
    EncodeKey key;
    // Source "kick" at revision 3 gives "kick#3". An empty name makes encodeOrReuse bypass both
    // lookup and storing.
    if (cacheSource.isNotEmpty() && cacheRevision != 0)
        key.name = cacheSource + "#" + juce::String(static_cast<juce::uint64>(cacheRevision));
    key.rate = rate;
    key.discriminator = 0;
    return key;
}

namespace
{
bool encodeOrReuse(LoadResult& result, const juce::AudioBuffer<float>& audio, const EncodeKey& key,
                   EntryEncodeCache* cache, EncodedEntry& out, bool storeFresh)
{
    if (cache != nullptr && key.name.isNotEmpty())
        if (const auto* hit = cache->find(key))
        {
            // Copies the record but shares its bytes through the shared pointer.
            out = *hit;
            result = LoadResult::success();
            return true;
        }

    auto bytes = std::make_shared<juce::MemoryBlock>();
    int gainShift = 0;
    LoadResult encoded;
    encodePadWav(encoded, audio, *bytes, gainShift, key.rate);
    if (!encoded.ok)
    {
        result = encoded;
        return false;
    }
    if (cache != nullptr)
        cache->noteEncoded();

    // Computed before the next line moves `bytes` away and leaves it null.
    const auto crc = crc32Of(bytes->getData(), bytes->getSize());
    out = EncodedEntry{std::move(bytes), crc, gainShift, {}};
    if (storeFresh && cache != nullptr && key.name.isNotEmpty())
        cache->store(key, out);
    result = LoadResult::success();
    return true;
}
} // namespace

void encodeEntryAudio(LoadResult& result, const juce::AudioBuffer<float>& audio,
                      const EncodeKey& key, EntryEncodeCache* cache, EncodedEntry& out)
{
    // Encoding into a local keeps the caller's `out` untouched on failure.
    EncodedEntry fresh;
    if (encodeOrReuse(result, audio, key, cache, fresh, true))
        out = std::move(fresh);
}

void encodeEntryAudioWithHash(LoadResult& result, const juce::AudioBuffer<float>& audio,
                              const EncodeKey& key, EntryEncodeCache* cache, EncodedEntry& out)
{
    out = {};
    if (!encodeOrReuse(result, audio, key, cache, out, false))
        return;
    // The hash covers the encoded WAV bytes, not the float audio. A hash that came with a cached
    // record is reused; a new one goes only into `out`.
    if (out.contentHash.isEmpty())
        out.contentHash = contentHashHex(out.bytes->getData(), out.bytes->getSize());
}
} // namespace ovra::project
