/*
 * Stages the pad sounds as entries, in store mode puts them and the history blobs into the sample
 * store, and builds the manifest last from the outcome. Storing is all or nothing: one failed put
 * takes the receipt mark off every pad again. Only a failed pad staging ends the run with an
 * error; a failed history staging merely leaves the history out.
 */
#include "project/HostStateContainer.h"

#include "project/ContentHash.h"
#include "project/SampleStore.h"

namespace ovra::project
{
namespace
{
bool putPadsIntoStore(std::vector<ContainerEntry>& entries, EntryEncodeCache* cache, const juce::String& folder)
{
    for (auto& entry : entries)
    {
        if (entry.data == nullptr)
            return false;
        if (entry.hash.isEmpty())
        {
            entry.hash = contentHashHex(entry.data->getData(), entry.data->getSize());
            if (cache != nullptr)
            {
                cache->noteHashed();
                // The entry is cached again under its own key, now with the hash beside the
                // encoded bytes.
                if (entry.cacheKey.isNotEmpty())
                    cache->store(EncodeKey{entry.cacheKey, entry.rate, entry.cacheLength},
                                 EncodedEntry{entry.data, entry.crc32, entry.gainShift, entry.hash});
            }
        }
        if (!SampleStore::put(folder, entry.hash, *entry.data).ok)
            return false;
        // Set only after the put succeeded. A later failure returns with earlier entries still
        // marked, so the caller must run fallBack.
        entry.carriedByReceipt = true;
    }
    return true;
}

void fallBack(std::vector<ContainerEntry>& entries, bool* fellBack)
{
    for (auto& entry : entries)
        entry.carriedByReceipt = false;
    if (fellBack != nullptr)
        *fellBack = true;
}
} // namespace

void prepareContainer(LoadResult& result, const ProjectBundle& bundle, HostContainerParts& out,
                      EntryEncodeCache* cache, int storeMode, const juce::File* storeFolder,
                      bool* fellBack)
{
    if (fellBack != nullptr)
        *fellBack = false;

    // Staging in memory never frees audio, so the bundle is not changed.
    auto& source = const_cast<ProjectBundle&>(bundle);
    LoadResult staged;
    stagePadEntries(staged, source, juce::File(), cache, nullptr, false, nullptr, out.entries);
    if (!staged.ok)
    {
        result = staged;
        return;
    }

    bool padsInStore = false;
    if (storeMode == storeModeReceipts)
    {
        const auto folder = storeFolder != nullptr ? storeFolder->getFullPathName() : juce::String();
        if (folder.isNotEmpty() && SampleStore::ensureFolder(folder)
            && putPadsIntoStore(out.entries, cache, folder))
            padsInStore = true;
        else
            fallBack(out.entries, fellBack);
    }

    LoadResult history;
    stageHistoryBlobs(history, bundle, out.entries, out.history);
    if (!history.ok)
    {
        out.history.clear();
        out.history.leftOutReason = history.error;
    }

    if (padsInStore && out.history.indexBytes.getSize() > 0)
    {
        const auto folder = storeFolder->getFullPathName();
        bool allPut = true;
        // After the first failed put the short circuit skips the remaining blobs.
        for (const auto& [hash, bytes] : out.history.blobs)
            allPut = allPut && SampleStore::put(folder, hash, *bytes).ok;
        // On failure the pads go back into the chunk too, although their own puts succeeded.
        if (allPut)
            out.history.blobsInStore = true;
        else
            fallBack(out.entries, fellBack);
    }

    // Must follow both fallbacks, because it takes the entries and history with their final store
    // marks.
    finalizeContainerManifest(out.manifest, bundle, out.entries, out.history);
    result = LoadResult::success();
}
} // namespace ovra::project
