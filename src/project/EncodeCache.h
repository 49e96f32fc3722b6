#pragma once

#include "engine/LoadResult.h"
#include "project/EntryEncodeCache.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace ovra::project
{
// The key of a pad sound: "<source>#<revision>" when the source is not empty and the
// revision not 0 (else an empty name: the sound is not cacheable), the encode rate, and 0.
EncodeKey encodeCacheKey(const juce::String& cacheSource, uint64_t cacheRevision, double rate);

// Encodes the audio as a pad WAV at the key's rate, or takes the cached record of an equal
// key. A fresh record of a cacheable key is stored into the cache. On failure `out` is
// unchanged and the result carries the encoder's message.
void encodeEntryAudio(LoadResult& result, const juce::AudioBuffer<float>& audio,
                      const EncodeKey& key, EntryEncodeCache* cache, EncodedEntry& out);

// As encodeEntryAudio, but never stores into the cache, and the record always carries its
// content hash (computed when the cached or fresh record has none). `out` is emptied first.
void encodeEntryAudioWithHash(LoadResult& result, const juce::AudioBuffer<float>& audio,
                              const EncodeKey& key, EntryEncodeCache* cache, EncodedEntry& out);
} // namespace ovra::project
