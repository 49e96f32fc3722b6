#pragma once

#include "engine/LoadResult.h"
#include "project/EntryEncodeCache.h"
#include "project/ProjectBundle.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ovra::project
{
// A project container staged but not yet written: what the host state needs to know of it.
struct PreparedContainer
{
    struct PadEntry
    {
        juce::String entryName; // the entry's name in the ZIP
        int32_t compressionLevel = 0;
        std::shared_ptr<const juce::MemoryBlock> bytes;
        juce::String keyName; // the encode cache key's name; empty when not cacheable
        double rate = 0.0;
        bool heldInStore = false;
        juce::String contentHash;
    };

    struct HistoryBlob
    {
        juce::String hash;
        std::shared_ptr<const juce::MemoryBlock> bytes;
    };

    juce::MemoryBlock manifestText; // "project.json"
    std::vector<PadEntry> pads;
    std::vector<HistoryBlob> historyBlobs;
    bool historyBlobsInStore = false;
    int64_t historyRevision = 0;
    std::vector<int32_t> checkpointIds;
};

// The container preparation and writers the host state drives (the project container's own
// code implements them).
class IHostContainerWriter
{
public:
    virtual ~IHostContainerWriter() = default;

    // Stages every pad entry (through `cache` when given) and the history, and builds the
    // manifest. Mode 1 with a usable store folder puts entries in the sample store; otherwise
    // everything is embedded and `fellBack` (when given) is set for a mode-1 request.
    virtual void prepareHostContainer(LoadResult& result, const ProjectBundle& bundle, PreparedContainer& prepared,
                                      EntryEncodeCache* cache, int mode, const juce::String* storeFolder,
                                      bool* fellBack) = 0;
    // Writes the ZIP container of a prepared container; entries held in the store are left out.
    virtual void writeZipEntries(LoadResult& result, const ProjectBundle& bundle, const PreparedContainer& prepared,
                                 juce::OutputStream& out) = 0;
    // A whole container with every pad encoded afresh (no cache, no store).
    virtual void writeContainerToMemory(LoadResult& result, const ProjectBundle& bundle, juce::MemoryBlock& out) = 0;
};
} // namespace ovra::project
