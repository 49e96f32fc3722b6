#pragma once

#include "project/EntryEncodeCache.h"
#include "project/PreparedContainer.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ovra::project
{
// The identity of one host container: equal records give equal bytes.
struct ContainerRecord
{
    struct Pad
    {
        juce::String entryName;
        juce::String keyName;
        double rate = 0.0;
        int32_t compressionLevel = 0;
    };

    juce::MemoryBlock manifestText;
    std::vector<Pad> pads;
    juce::MemoryBlock legacyConfig;
    juce::MemoryBlock sp12Original;
    juce::MemoryBlock hfeOriginal;
    int32_t mode = 0;
    int64_t historyRevision = 0;
    std::vector<int32_t> checkpointIds;
    bool historyBlobsInStore = false;

    // Same values in the same order; byte blocks byte for byte; a NaN rate never matches.
    bool matches(const ContainerRecord& other) const;
};

// Keeps a host-state request from encoding every pad again: the pad WAV encodings of the last
// request, the last container written with its inputs, and the last chunk handed to the host.
//
// Threads: the entries and the memo belong to the message thread and take no lock; lastChunk
// and generation are guarded by `lock` and may be read from the host's thread.
class StateChunkCache final : public EntryEncodeCache
{
public:
    struct Entry
    {
        EncodeKey key;
        EncodedEntry value;
        bool used = false;
    };

    const EncodedEntry* find(const EncodeKey& key) override;
    void store(const EncodeKey& key, const EncodedEntry& entry) override;
    void noteEncoded() override { ++encodedCount; }
    void noteHashed() override { ++hashedCount; }

    void markAllUnused();
    void evictUnused();

    // The last chunk handed out and the load generation, under `lock`.
    std::shared_ptr<const juce::MemoryBlock> getLastChunk() const;
    uint64_t getGeneration() const;
    // Keeps `chunk` as the last chunk when no load finished since `generation` was read.
    void rememberChunk(std::shared_ptr<const juce::MemoryBlock> chunk, uint64_t generation);
    // A load finished: forget the last chunk and start a new generation.
    void noteLoadFinished();

    std::vector<Entry> entries;
    std::optional<ContainerRecord> lastContainer;
    std::shared_ptr<const juce::MemoryBlock> lastContainerBytes;
    int encodedCount = 0; // WAV entries encoded afresh, over the cache's life
    int hashedCount = 0;  // content hashes computed

private:
    mutable juce::CriticalSection lock;
    std::shared_ptr<const juce::MemoryBlock> lastChunk;
    uint64_t generation = 0;
};

// Writes the host container of `bundle` through the cache: pad encodings are reused, and a
// request whose inputs equal the last one hands back the same bytes without writing. Null
// on failure, with the reason in `status`. `storeFolder`, `fellBack` and `storeHashes` may
// be null.
std::shared_ptr<const juce::MemoryBlock> encodeHostContainer(StateChunkCache& cache, const ProjectBundle& bundle,
                                                             LoadResult& status, int mode,
                                                             const juce::String* storeFolder, bool* fellBack,
                                                             juce::StringArray* storeHashes,
                                                             IHostContainerWriter& writer);
} // namespace ovra::project
