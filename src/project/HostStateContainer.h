#pragma once

#include "engine/LoadResult.h"
#include "project/ContainerWriter.h"
#include "project/EntryEncodeCache.h"
#include "project/ProjectBundle.h"

namespace ovra::project
{
// The parts of a host-state container, ready for writeZipEntries. (The host state holds
// them as a PreparedContainer, PreparedContainer.h; HostContainerWriter converts.)
struct HostContainerParts
{
    juce::MemoryBlock manifest;
    std::vector<ContainerEntry> entries;
    StagedHistory history;
};

// The sample-store mode in which pad audio goes to the store and the chunk carries receipts.
inline constexpr int storeModeReceipts = 1;

// Encodes every pad sound in memory (through the cache) and, in store mode, puts the WAV
// bytes and the history blobs into the sample store so the chunk carries only receipts.
// Store failures never fail: the audio then goes into the chunk and `fellBack` is set.
void prepareContainer(LoadResult& result, const ProjectBundle& bundle, HostContainerParts& out,
                      EntryEncodeCache* cache, int storeMode, const juce::File* storeFolder,
                      bool* fellBack);
} // namespace ovra::project
