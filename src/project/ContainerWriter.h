#pragma once

#include "engine/LoadResult.h"
#include "project/EntryEncodeCache.h"
#include "project/ProjectBundle.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace juce
{
class ThreadPoolJob;
}

namespace ovra::project
{
// One pad or base sound ready to be written into the container.
struct ContainerEntry
{
    juce::String name;
    int compressionLevel = 0;
    int gainShift = 0;
    uint32_t crc32 = 0;
    int64_t size = 0;
    juce::File stagedFile;                        // set when the bytes wait in a staging file
    std::shared_ptr<const juce::MemoryBlock> data; // set when the bytes are kept in memory
    juce::String cacheKey;
    double rate = 0.0;
    int cacheLength = 0;
    bool carriedByReceipt = false; // the bytes went to the sample store instead
    juce::String hash;             // content hash; empty unless needed
};

// The part of the history that goes into one container.
struct StagedHistory
{
    juce::MemoryBlock indexBytes; // "history/index.json"; empty when no history is written
    std::vector<std::pair<juce::String, std::shared_ptr<const juce::MemoryBlock>>> blobs;
    bool blobsInStore = false;
    uint64_t revision = 0;
    std::vector<int> keptCheckpointIds;
    // Why a history with checkpoints was left out of the container; empty otherwise.
    juce::String leftOutReason;

    void clear();
};

// The outcome of a save. A save can succeed with a warning: the project was written but its
// checkpoint history was left out (it did not fit, or its audio was inconsistent).
struct ContainerWriteResult : LoadResult
{
    juce::String warning;
};

// Saves the bundle to `target`: pad sounds are encoded into a private staging folder, the
// archive is written to a temporary sibling, flushed to disk and renamed over the target,
// and the folder is synced. Any failure leaves the old target as it was and no staging
// folder or temporary file behind. `progress` (may be null) goes from 0 to 1; a
// `cancelSource` that should exit stops the save before the next pad or before the archive.
ContainerWriteResult writeContainerToFile(ProjectBundle& bundle, const juce::File& target,
                                          std::atomic<float>* progress,
                                          juce::ThreadPoolJob* cancelSource,
                                          bool releaseAudioWhenStaged);

// The same container in memory (for the host's state chunk): no staging, audio kept.
ContainerWriteResult writeContainerToMemory(ProjectBundle& bundle, juce::MemoryBlock& out);

// The common body of both.
void writeContainer(ContainerWriteResult& result, ProjectBundle& bundle, juce::OutputStream& target,
                    std::atomic<float>* progress, bool releaseAudioWhenStaged,
                    juce::ThreadPoolJob* cancelSource, bool toMemory);

// Encodes and stages every pad and base sound (in memory when `stagingFolder` is empty).
void stagePadEntries(LoadResult& result, ProjectBundle& bundle, const juce::File& stagingFolder,
                     EntryEncodeCache* cache, std::atomic<float>* progress,
                     bool releaseAudioWhenStaged, juce::ThreadPoolJob* cancelSource,
                     std::vector<ContainerEntry>& entries);

// Fits a copy of the bundle's history into the container's history budget and collects
// the blobs no pad entry holds. On failure the history must be left out.
void stageHistoryBlobs(LoadResult& result, const ProjectBundle& bundle,
                       const std::vector<ContainerEntry>& entries, StagedHistory& staged);

// "project.json" for the entries; leaves the history out (emptying `staged`) when the
// container would pass its limits with it.
void finalizeContainerManifest(juce::MemoryBlock& manifest, const ProjectBundle& bundle,
                               const std::vector<ContainerEntry>& entries, StagedHistory& staged);

juce::MemoryBlock buildContainerManifest(const ProjectBundle& bundle,
                                         const std::vector<ContainerEntry>& entries,
                                         bool includeHistory);

// Writes the archive: manifest, pad entries, attachments, history index and blobs, each
// with the fixed time stamp, checked against the container's limits first.
void writeZipEntries(LoadResult& result, const ProjectBundle& bundle, const juce::MemoryBlock& manifest,
                     const std::vector<ContainerEntry>& entries, const StagedHistory& staged,
                     juce::OutputStream& target, std::atomic<float>* progress,
                     juce::ThreadPoolJob* cancelSource);
} // namespace ovra::project
