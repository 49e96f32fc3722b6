/*
 * Carries a container from its preparation to the zip writer by copying fields between the
 * writer's own parts and the PreparedContainer the host side holds. Preparing fills the manifest
 * text, the pad entries and a record of the history; writing rebuilds the entries from these and
 * stages the history again from the bundle. Both steps therefore need the same bundle.
 */
#include "project/HostContainerWriter.h"

#include "project/ContainerWriter.h"
#include "project/HostStateContainer.h"

namespace ovra::project
{
void HostContainerWriter::prepareHostContainer(LoadResult& result, const ProjectBundle& bundle,
                                               PreparedContainer& prepared, EntryEncodeCache* cache, int mode,
                                               const juce::String* storeFolder, bool* fellBack)
{
    // Two cases stay apart here: a null storeFolder is passed on as a null pointer, while an empty
    // text is passed on as a pointer to an empty File.
    const juce::File folder = storeFolder != nullptr && storeFolder->isNotEmpty() ? juce::File(*storeFolder)
                                                                                   : juce::File();
    HostContainerParts parts;
    prepareContainer(result, bundle, parts, cache, mode, storeFolder != nullptr ? &folder : nullptr, fellBack);
    // On failure the caller's prepared container is left as it was; on success it is emptied
    // first, so nothing of an earlier one remains.
    if (!result.ok)
        return;

    prepared = PreparedContainer{};
    prepared.manifestText = parts.manifest;
    for (const auto& entry : parts.entries)
        prepared.pads.push_back({entry.name, entry.compressionLevel, entry.data, entry.cacheKey, entry.rate,
                                 entry.carriedByReceipt, entry.hash});
    for (const auto& [hash, bytes] : parts.history.blobs)
        prepared.historyBlobs.push_back({hash, bytes});
    prepared.historyBlobsInStore = parts.history.blobsInStore;
    prepared.historyRevision = static_cast<int64_t>(parts.history.revision);
    prepared.checkpointIds.assign(parts.history.keptCheckpointIds.begin(), parts.history.keptCheckpointIds.end());
}

void HostContainerWriter::writeZipEntries(LoadResult& result, const ProjectBundle& bundle,
                                          const PreparedContainer& prepared, juce::OutputStream& out)
{
    std::vector<ContainerEntry> entries;
    for (const auto& pad : prepared.pads)
    {
        ContainerEntry entry;
        entry.name = pad.entryName;
        entry.compressionLevel = pad.compressionLevel;
        entry.data = pad.bytes;
        entry.size = pad.bytes != nullptr ? static_cast<int64_t>(pad.bytes->getSize()) : 0;
        entry.cacheKey = pad.keyName;
        entry.rate = pad.rate;
        entry.carriedByReceipt = pad.heldInStore;
        entry.hash = pad.contentHash;
        entries.push_back(std::move(entry));
    }

    // The history index is staged again from the bundle: the same bundle and entries give
    // the same index, and the prepared container records which checkpoints it kept.
    StagedHistory staged;
    if (!prepared.checkpointIds.empty())
    {
        // Staging reports to a result of its own, so a failure there costs the history but does
        // not fail the project's write.
        LoadResult history;
        stageHistoryBlobs(history, bundle, entries, staged);
        const std::vector<int> kept(prepared.checkpointIds.begin(), prepared.checkpointIds.end());
        // The ids must match in number and order: if 5, 4, 3 were prepared and staging now keeps
        // 5, 4, the staged history is dropped.
        if (!history.ok || staged.keptCheckpointIds != kept)
            staged.clear();
        // Set after a possible clear, so the prepared flag is the one that reaches the writer.
        staged.blobsInStore = prepared.historyBlobsInStore;
    }
    // The qualified name picks the free function; inside this class the bare name would find the
    // member.
    ovra::project::writeZipEntries(result, bundle, prepared.manifestText, entries, staged, out, nullptr, nullptr);
}

void HostContainerWriter::writeContainerToMemory(LoadResult& result, const ProjectBundle& bundle,
                                                 juce::MemoryBlock& out)
{
    // A memory write keeps the audio, so the bundle is only read.
    const auto written = ovra::project::writeContainerToMemory(const_cast<ProjectBundle&>(bundle), out);
    result = written;
}
} // namespace ovra::project
