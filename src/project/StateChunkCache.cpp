/*
 * Turns a project bundle into host container bytes and avoids repeated work on two levels: single
 * encoded entries found by key, and the whole container compared by its inputs.
 * encodeHostContainer clears the used flags, lets the writer prepare the container with the cache
 * at hand, then drops the entries that run did not touch. What was prepared is condensed into a
 * ContainerRecord, and a match with the stored record returns the stored bytes. The last chunk and
 * its generation are separate state behind the lock, tied to loads rather than to encoding.
 */
#include "project/StateChunkCache.h"

#include <cstring>

namespace ovra::project
{
namespace
{
bool sameRate(double a, double b)
{
    return a == b; // NaN never equals
}

bool sameBytes(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    // The framework's comparison hands memcmp a null pointer for empty blocks.
    return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp(a.getData(), b.getData(), a.getSize()) == 0);
}
} // namespace

bool ContainerRecord::matches(const ContainerRecord& other) const
{
    // The pad counts must agree before the loop below may index both lists with one i.
    if (!sameBytes(manifestText, other.manifestText) || pads.size() != other.pads.size()
        || !sameBytes(legacyConfig, other.legacyConfig) || !sameBytes(sp12Original, other.sp12Original)
        || !sameBytes(hfeOriginal, other.hfeOriginal) || mode != other.mode || historyRevision != other.historyRevision
        || checkpointIds != other.checkpointIds || historyBlobsInStore != other.historyBlobsInStore)
        return false;
    for (size_t i = 0; i < pads.size(); ++i)
    {
        const auto& a = pads[i];
        const auto& b = other.pads[i];
        if (a.entryName != b.entryName || a.keyName != b.keyName || !sameRate(a.rate, b.rate)
            || a.compressionLevel != b.compressionLevel)
            return false;
    }
    return true;
}

const EncodedEntry* StateChunkCache::find(const EncodeKey& key)
{
    // An empty name means the entry cannot be cached: find misses here and store ignores the same
    // key.
    if (key.name.isEmpty())
        return nullptr;
    for (auto& entry : entries)
    {
        if (entry.key == key)
        {
            // The mark is what carries a hit past the next evictUnused. The returned pointer goes
            // into the vector, so it holds only until store adds an entry or an eviction moves
            // things.
            entry.used = true;
            return &entry.value;
        }
    }
    return nullptr;
}

void StateChunkCache::store(const EncodeKey& key, const EncodedEntry& value)
{
    if (key.name.isEmpty())
        return;
    for (auto& entry : entries)
    {
        if (entry.key == key)
        {
            entry.value = value;
            entry.used = true;
            return;
        }
    }
    entries.push_back({key, value, true});
}

void StateChunkCache::markAllUnused()
{
    for (auto& entry : entries)
        entry.used = false;
}

void StateChunkCache::evictUnused()
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.used; }),
                  entries.end());
}

std::shared_ptr<const juce::MemoryBlock> StateChunkCache::getLastChunk() const
{
    const juce::ScopedLock scope(lock);
    return lastChunk;
}

uint64_t StateChunkCache::getGeneration() const
{
    const juce::ScopedLock scope(lock);
    return generation;
}

void StateChunkCache::rememberChunk(std::shared_ptr<const juce::MemoryBlock> chunk, uint64_t expectedGeneration)
{
    const juce::ScopedLock scope(lock);
    // If the caller read generation 4 and a load finished meanwhile, generation is 5 and the chunk
    // is discarded, because it describes the state before that load.
    if (generation == expectedGeneration)
        lastChunk = std::move(chunk);
}

void StateChunkCache::noteLoadFinished()
{
    const juce::ScopedLock scope(lock);
    lastChunk.reset();
    ++generation;
}

std::shared_ptr<const juce::MemoryBlock> encodeHostContainer(StateChunkCache& cache, const ProjectBundle& bundle,
                                                             LoadResult& status, int mode,
                                                             const juce::String* storeFolder, bool* fellBack,
                                                             juce::StringArray* storeHashes,
                                                             IHostContainerWriter& writer)
{
    cache.markAllUnused();

    PreparedContainer prepared;
    bool localFellBack = false;
    writer.prepareHostContainer(status, bundle, prepared, &cache, mode, storeFolder, &localFellBack);
    if (fellBack != nullptr)
        *fellBack = localFellBack;
    // A fallback is recorded as mode 0, so a request for mode 2 that fell back can match a later
    // one that asks for mode 0 directly.
    const auto effectiveMode = localFellBack ? 0 : mode;

    if (storeHashes != nullptr)
    {
        storeHashes->clear();
        for (const auto& pad : prepared.pads)
            if (pad.heldInStore)
                storeHashes->add(pad.contentHash);
        if (prepared.historyBlobsInStore)
            for (const auto& blob : prepared.historyBlobs)
                storeHashes->add(blob.hash);
    }

    cache.evictUnused();
    if (!status.ok)
        return nullptr;

    // Blocks are copy-constructed: the framework's copy assignment of an empty block passes a
    // null pointer to memcpy.
    ContainerRecord record;
    record.manifestText = juce::MemoryBlock(prepared.manifestText);
    bool memoisable = true;
    for (const auto& pad : prepared.pads)
    {
        record.pads.push_back({pad.entryName, pad.keyName, pad.rate, pad.compressionLevel});
        // The record holds a pad's key name, not its audio. With that name empty a change of
        // content could go unseen, so one such pad rules out the memo for the whole container.
        memoisable = memoisable && pad.keyName.isNotEmpty();
    }
    record.legacyConfig = juce::MemoryBlock(bundle.legacyConfig);
    record.sp12Original = juce::MemoryBlock(bundle.sp12Original);
    record.hfeOriginal = juce::MemoryBlock(bundle.hfeOriginal);
    record.mode = effectiveMode;
    record.historyRevision = prepared.historyRevision;
    record.checkpointIds = prepared.checkpointIds;
    record.historyBlobsInStore = prepared.historyBlobsInStore;

    if (memoisable && cache.lastContainer.has_value() && cache.lastContainerBytes != nullptr
        && cache.lastContainer->matches(record))
        return cache.lastContainerBytes;

    auto bytes = std::make_shared<juce::MemoryBlock>();
    {
        // The stream trims the block to the bytes written when it is destroyed, so it must go out
        // of scope before the block is used.
        juce::MemoryOutputStream stream(*bytes, false);
        writer.writeZipEntries(status, bundle, prepared, stream);
    }
    if (!status.ok)
        return nullptr;

    if (memoisable)
    {
        cache.lastContainer = std::move(record);
        cache.lastContainerBytes = bytes;
    }
    else
    {
        // Record and bytes are set or cleared together, so a match can never hand back another
        // container's bytes. A failed write returns earlier and leaves the previous pair in place.
        cache.lastContainer.reset();
        cache.lastContainerBytes.reset();
    }
    return bytes;
}
} // namespace ovra::project
