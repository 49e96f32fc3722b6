#pragma once

#include "engine/LoadResult.h"
#include "project/EntryEncodeCache.h"
#include "project/History.h"
#include "project/ProjectBundle.h"

#include <map>

namespace ovra::project
{
// A pad sound's blob encoded for an earlier checkpoint, kept by the open document so an
// unchanged pad is not encoded again.
struct PadBlobCacheEntry
{
    juce::String hash;
    int64_t bytes = 0;
    std::shared_ptr<const juce::MemoryBlock> wav;
    uint32_t crc32 = 0;
    int gainShift = 0;
};

// Keyed by the encode key's name, "@" and the encoding rate with three decimals.
using PadBlobCache = std::map<juce::String, PadBlobCacheEntry>;

struct PadBlobContext
{
    PadBlobCache& padBlobs;
    BlobMap& outBlobs;
    EntryEncodeCache* encodeCache = nullptr;
    const History& history;
};

// Encodes one pad sound into a content-addressed blob (or takes it from the caches) and
// puts it into the output blob map.
LoadResult makePadBlob(PadBlobContext& context, const AudioBufferF& audio, const juce::String& cacheSource,
                       uint64_t cacheRevision, double rate, uint32_t& crc32, int& gainShift,
                       juce::String& hash);

// Turns a bundle captured from the live project into a checkpoint (id 0 until the history
// adds it) and the blobs it references. On failure both outputs must be discarded.
LoadResult buildCheckpoint(const ProjectBundle& bundle, const juce::String& label,
                           const juce::String& createdAt, const History& history,
                           EntryEncodeCache* encodeCache, PadBlobCache& padBlobs, Checkpoint& out,
                           BlobMap& outBlobs);
} // namespace ovra::project
