// Folder import: the request on the message thread, the walk and the batch insertion on the
// import thread.
#include "library/LibraryImportService.h"

#include "library/AudioFileTypes.h"
#include "library/LibraryFolderWalk.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <set>

namespace ovra::library
{
void LibraryImportService::importFolder(const juce::File& folder, bool recursive)
{
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory() || !mStore.isOpen())
        return;
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mStopping)
            return;
        // While the cancel flag is set, processNextWork() stops before it reaches folder requests,
        // so an earlier cancel would hold this one back.
        mCancelRequested = false;
        beginJobLocked();
        // Job and request appear under one lock, so the thread cannot see a queued folder without
        // a running job.
        mFolderRequests.push_back({folder, recursive});
    }
    notify();
}

void LibraryImportService::importFolderAsRoot(const juce::File& folder)
{
    // Tested here as well as in importFolder(), which returns without a result: otherwise a
    // refused folder would still be added as a root.
    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return;
    importFolder(folder, true);
    // Organisation writes run before walks and batches: the root exists before its files do.
    // Kept as the system's path (platform/StoredPath.h): a folder of any name is found again.
    const auto path = platform::storedPathText(folder);
    submitWrite(
        [this, path](LibraryStore& store)
        {
            // Has to be found out before addRoot(), after which the path would be listed in either
            // case.
            bool wasRoot = false;
            for (const auto& root : store.listRoots())
                wasRoot = wasRoot || platform::sameStoredPath(root.path, path);
            const auto id = store.addRoot(path);
            if (wasRoot || id < 0)
                return;
            const juce::ScopedLock lock(mQueueLock);
            // Only a root that this job added is noted, because a cancel removes the noted ones.
            // Importing a folder that was a root already and then cancelling leaves that root in
            // place.
            if (mImportActive)
                mJobAddedRoots.push_back(path);
        },
        {});
}

void LibraryImportService::walkFolder(const FolderRequest& request)
{
    // Asked again after the walk, since a list that was cut short looks like a complete one.
    const auto shouldCancel = [this] { return mCancelRequested.load() || threadShouldExit(); };
    int skipped = 0;
    int namesNotText = 0;
    const auto paths = collectAudioFiles(request.folder, request.recursive, skipped, shouldCancel, &namesNotText);
    if (shouldCancel())
    {
        // A cut-short walk queues nothing; the clean-up counts what it had found (at least the
        // folder itself) as left undone.
        const juce::ScopedLock lock(mQueueLock);
        if (mImportActive)
            mJobCutShort += std::max(1, paths.size());
        return;
    }
    const auto rootName = platform::shownName(request.folder);

    juce::Array<LibraryStore::NewSample> batch;
    std::set<juce::String> taken;
    for (const auto& path : paths)
    {
        const juce::File file(path);
        if (path.isEmpty() || !file.exists() || file.isDirectory() || !isSupportedSampleFile(path))
            continue;
        // The set catches a path repeated within this walk, the store one that already has a row.
        if (!taken.insert(path).second || mStore.findIdByPathForWriter(path))
            continue;
        batch.add(makeNewSample(file, request.folder, rootName));
    }

    const juce::ScopedLock lock(mQueueLock);
    // The test also claims the path: insert() reports false for one that waits in another batch,
    // and that sample is dropped. insertBatch() releases the claim.
    batch.removeIf([this](const LibraryStore::NewSample& sample)
                   { return !mInFlightPaths.insert(sample.path).second; });
    // Names that are not text are part of skipped too, so this test covers them.
    if (skipped == 0 && batch.isEmpty())
        return;
    // Must precede the additions below, as starting a job sets these counters to zero.
    beginJobLocked();
    mSkippedCount += skipped;
    mNamesNotTextCount += namesNotText;
    if (!batch.isEmpty())
    {
        mTotalCount += batch.size();
        mImportBatches.push_back(std::move(batch));
    }
}

void LibraryImportService::insertBatch(const juce::Array<LibraryStore::NewSample>& batch)
{
    const auto ids = mStore.insertPaths(batch);
    const juce::ScopedLock lock(mQueueLock);
    for (const auto& sample : batch)
        mInFlightPaths.erase(sample.path);
    // Ids are matched to samples by position, so a differing count makes the whole batch fail. A
    // batch of 40 then adds 40 to the processed count, matching the 40 that walkFolder() added to
    // the total.
    if (ids.size() != batch.size())
    {
        mFailedCount += batch.size();
        mProcessedCount += batch.size();
        return;
    }
    for (int i = 0; i < batch.size(); ++i)
    {
        mJobInsertedIds.push_back(ids[i]);
        queueAnalysisLocked(ids[i], batch.getReference(i).path, false);
    }
    mThumbnailBacklogExhausted = false;
}
} // namespace ovra::library
