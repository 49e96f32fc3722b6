/*
 * Runs the library's background work on one thread, fed by requests that other threads leave in
 * queues or flags before waking it. Each pass of the loop does one unit of work, chosen anew by
 * urgency, so a write waits for no more than the unit in progress and the writes ahead of it. Work
 * that arrives while a job is active joins that job, which ends with a single summary once
 * batches, folders and analyses have run out. A cancel is only a flag until the thread sees it and
 * cleans up. The queue lock guards the queues and the job's state; methods ending in Locked expect
 * the caller to hold it.
 */
#include "library/LibraryImportService.h"

#include "library/LibrarySoundReader.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <optional>

namespace ovra::library
{
LibraryImportService::LibraryImportService(LibraryStore& store)
    : juce::Thread("ovra-library-import")
    , mStore(store)
{
    registerLibraryFormats(mFormats);
}

LibraryImportService::~LibraryImportService()
{
    {
        // Set under the lock and before the thread is told to exit: a request that takes the lock
        // later and tests the flag is dropped, while one queued earlier is there for the shutdown
        // tail to find.
        const juce::ScopedLock lock(mQueueLock);
        mStopping = true;
    }
    signalThreadShouldExit();
    // An idle thread waits without a time limit, so it has to be woken to see the exit flag.
    notify();
    // Never killed: every read and analysis polls the exit flag, and the shutdown tail must run.
    stopThread(-1);
}

// ---- Requests (message thread) ----

void LibraryImportService::requestReconcile()
{
    if (!mStore.isOpen())
        return;
    {
        const juce::ScopedLock lock(mQueueLock);
        // An earlier cancel that is still set would make processNextWork() return before it looks
        // at the reconcile request.
        mCancelRequested = false;
        mReconcileRequested = true;
    }
    notify();
}

void LibraryImportService::cancelImport()
{
    // Nothing is removed here. The thread finishes or breaks off its current unit, runs the writes
    // still queued, and then clears the queues in runCancelCleanUpLocked().
    mCancelRequested = true;
    mReconcileRequested = false;
    notify();
}

void LibraryImportService::nudgeThumbnail(int64_t sampleId)
{
    if (sampleId < 0 || !mStore.isOpen())
        return;
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mStopping)
            return;
        // Once the set is full a new id is dropped, which keeps a burst of nudges from growing it
        // without limit.
        if (mThumbnailNudges.size() < kMaxThumbnailNudges || mThumbnailNudges.count(sampleId) != 0)
            mThumbnailNudges.insert(sampleId);
    }
    notify();
}

void LibraryImportService::bumpAnalysisPriority(int64_t sampleId)
{
    if (sampleId < 0)
        return;
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mStopping)
            return;
        if (!bumpQueuedAnalysisLocked(sampleId))
            return;
    }
    notify();
}

void LibraryImportService::requestThumbnailRescan()
{
    if (!mStore.isOpen())
        return;
    mThumbnailRescanRequested = true;
    notify();
}

void LibraryImportService::reanalyze(int64_t sampleId, const juce::String& path,
                                     std::function<void()> completion, bool keepResultsOnFailure)
{
    if (sampleId < 0 || !mStore.isOpen())
        return;
    // Submitted before the analysis is queued: writes are taken first, so the row is marked
    // pending by the time the analysis queued below starts.
    submitWrite([sampleId](LibraryStore& store) { store.markAnalysisPending(sampleId); },
                std::move(completion));
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mStopping)
            return;
        // A sample that is already queued only moves to the front. It is not counted in the total
        // again, and it keeps the path and the failure rule it was queued with.
        if (!bumpQueuedAnalysisLocked(sampleId))
        {
            if (!mImportActive)
                mCancelRequested = false; // as a new import: an earlier cancel is not for this job
            beginJobLocked();
            ++mTotalCount;
            queueAnalysisLocked(sampleId, path, keepResultsOnFailure);
        }
    }
    notify();
}

void LibraryImportService::submitWrite(std::function<void(LibraryStore&)> write,
                                       std::function<void()> completion)
{
    if (!mStore.isOpen() || !write)
        return;
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mStopping)
            return;
        mPendingWrites.push_back({std::move(write), std::move(completion)});
    }
    notify();
}

void LibraryImportService::setImportFinishedCallback(std::function<void(Summary)> callback)
{
    const juce::ScopedLock lock(mFinishedCallbackLock);
    mImportFinishedCallback = std::move(callback);
}

void LibraryImportService::setThumbnailsChangedCallback(std::function<void(std::vector<int64_t>)> callback)
{
    const juce::ScopedLock lock(mThumbnailsCallbackLock);
    mThumbnailsChangedCallback = std::move(callback);
}

void LibraryImportService::setWorkUnitObserver(std::function<void(WorkUnit)> observer)
{
    const juce::ScopedLock lock(mObserverLock);
    mWorkUnitObserver = std::move(observer);
}

void LibraryImportService::announceUnit(WorkUnit unit)
{
    std::function<void(WorkUnit)> observer;
    {
        const juce::ScopedLock lock(mObserverLock);
        // Copied under the lock and called outside it, so a slow observer does not block a thread
        // that wants to replace it.
        observer = mWorkUnitObserver;
    }
    if (observer)
        observer(unit);
}

juce::String LibraryImportService::getCurrentFileName() const
{
    const juce::SpinLock::ScopedLockType lock(mCurrentFileNameLock);
    return mCurrentFileName;
}

void LibraryImportService::setCurrentFileName(const juce::String& name)
{
    const juce::SpinLock::ScopedLockType lock(mCurrentFileNameLock);
    mCurrentFileName = name;
}

// ---- The thread ----

void LibraryImportService::run()
{
    if (!mStore.isOpen())
        return;
    queuePendingRowsOnce();

    while (!threadShouldExit())
    {
        // Reset on every pass because a cancel's clean-up and the summary that reports it belong
        // to the same pass: the clean-up empties all three queues, so the job finishes right after
        // it.
        mPassCancelled = 0;
        mPassPurged = 0;
        bool worked = false;
        try
        {
            worked = processNextWork();
        }
        catch (...)
        {
            worked = true; // the unit is gone (a buffer that could not be allocated); go on
        }
        if (worked)
            continue;

        flushThumbnailNudge();
        std::optional<Summary> finished;
        bool cancelHandled = false; // then the work a cancel held back this pass runs now
        {
            const juce::ScopedLock lock(mQueueLock);
            if (mImportActive)
            {
                if (mCancelRequested)
                {
                    runCancelCleanUpLocked();
                    cancelHandled = true;
                }
                // Tested under the lock that guards the queues, so no request can slip in between
                // finding them empty and ending the job.
                if (mImportBatches.empty() && mFolderRequests.empty() && mAnalysisQueue.empty())
                    finished = finishJobLocked();
            }
            else if (mCancelRequested)
            {
                // A cancel with no run cancels nothing later (it would hold back every later
                // job and the thumbnails).
                mCancelRequested = false;
                cancelHandled = true;
            }
        }
        if (finished)
            postImportFinished(*finished);
        // Goes round once more instead of waiting, since the wake-up for work held back by the
        // cancel may already be used up. If another cancel has come in since, its own notify()
        // ends the wait below.
        if (cancelHandled && !mCancelRequested)
            continue;
        // A notify() that arrives before this call is remembered by the thread's event and ends
        // the wait at once, so a request made just after the queues were checked is not lost.
        wait(-1);
    }

    // Shutdown tail: queued batches become 'pending' rows (analysed at the next start), queued
    // writes still run; folders not walked yet, analyses and thumbnails are dropped.
    for (;;)
    {
        juce::Array<LibraryStore::NewSample> batch;
        {
            const juce::ScopedLock lock(mQueueLock);
            if (mImportBatches.empty())
                break;
            batch = std::move(mImportBatches.front());
            mImportBatches.pop_front();
        }
        mStore.insertPaths(batch);
        const juce::ScopedLock lock(mQueueLock);
        for (const auto& sample : batch)
            mInFlightPaths.erase(sample.path);
    }
    // Completions are not posted during shutdown. Each call removes one write, even one that
    // throws, so the loop ends: the stop flag lets no new ones in.
    while (drainOneOrgWrite(false))
    {
    }
}

void LibraryImportService::queuePendingRowsOnce()
{
    if (mPendingQueued)
        return;
    // Keeps the rows from being queued a second time if the thread is started again.
    mPendingQueued = true;
    const auto pending = mStore.listPending();
    if (pending.isEmpty())
        return;
    const juce::ScopedLock lock(mQueueLock);
    beginJobLocked();
    mTotalCount += pending.size();
    // These ids are not noted as inserted by the job, so a cancel drops their analyses but leaves
    // their rows in the store.
    for (const auto& row : pending)
        queueAnalysisLocked(row.id, row.path, false);
}

bool LibraryImportService::processNextWork()
{
    // Comes before the cancel test, so the user's edits go through even while an import is being
    // cancelled.
    if (drainOneOrgWrite(true))
        return true;
    // Returning false, as if there were no work, is what takes run() to its clean-up.
    if (mCancelRequested)
        return false;
    if (mReconcileRequested.load())
    {
        {
            // The run begins before the request is cleared: the service is importing throughout.
            const juce::ScopedLock lock(mQueueLock);
            beginJobLocked();
            mReconcileRequested = false;
        }
        announceUnit(WorkUnit::Reconcile);
        performReconcile();
        return true;
    }

    std::optional<juce::Array<LibraryStore::NewSample>> batch;
    std::optional<FolderRequest> folder;
    std::optional<AnalysisItem> item;
    {
        const juce::ScopedLock lock(mQueueLock);
        // Batches go before folders so that the rows of one walk are in the store when the next
        // walk asks which paths it already has.
        if (!mImportBatches.empty())
        {
            batch = std::move(mImportBatches.front());
            mImportBatches.pop_front();
        }
        else if (!mFolderRequests.empty())
        {
            folder = std::move(mFolderRequests.front());
            mFolderRequests.pop_front();
        }
        else if (!mAnalysisQueue.empty())
        {
            // The most recently queued or re-requested first.
            const auto newest = std::max_element(mAnalysisQueue.begin(), mAnalysisQueue.end(),
                                                 [](const AnalysisItem& a, const AnalysisItem& b)
                                                 { return a.sequence < b.sequence; });
            item = std::move(*newest);
            mAnalysisQueue.erase(newest);
        }
    }
    // The units run after the lock is released: they can take long, and requests must be able to
    // queue meanwhile.
    if (batch)
    {
        announceUnit(WorkUnit::BatchInsertion);
        insertBatch(*batch);
        return true;
    }
    if (folder)
    {
        announceUnit(WorkUnit::FolderWalk);
        walkFolder(*folder);
        return true;
    }
    if (item)
    {
        announceUnit(WorkUnit::Analysis);
        analyse(*item);
        return true;
    }
    return processThumbnailUnit();
}

bool LibraryImportService::drainOneOrgWrite(bool postCompletion)
{
    PendingWrite pending;
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mPendingWrites.empty())
            return false;
        pending = std::move(mPendingWrites.front());
        mPendingWrites.pop_front();
    }
    // A write that throws must not end the thread or keep back its completion, which is posted
    // either way.
    try
    {
        pending.write(mStore);
    }
    catch (...)
    {
    }
    if (postCompletion && pending.completion)
        juce::MessageManager::callAsync(std::move(pending.completion));
    return true;
}

void LibraryImportService::beginJobLocked()
{
    // Requests made during a job join it and keep its counts. The analysed, failed, duplicate and
    // relocated counts are not among those reset below; finishJobLocked() clears them when it has
    // reported them.
    if (mImportActive)
        return;
    mImportActive = true;
    mProcessedCount = 0;
    mTotalCount = 0;
    mSkippedCount = 0;
    mNamesNotTextCount = 0;
    mMissingFolderCount = 0;
    mJobCutShort = 0;
    mJobInsertedIds.clear();
    mJobAddedRoots.clear();
}

void LibraryImportService::queueAnalysisLocked(int64_t sampleId, const juce::String& path,
                                               bool keepResultsOnFailure)
{
    mAnalysisQueue.push_back({sampleId, path, ++mSequenceCounter, keepResultsOnFailure});
}

bool LibraryImportService::bumpQueuedAnalysisLocked(int64_t sampleId)
{
    const auto queued = std::find_if(mAnalysisQueue.begin(), mAnalysisQueue.end(),
                                     [sampleId](const AnalysisItem& item) { return item.sampleId == sampleId; });
    if (queued == mAnalysisQueue.end())
        return false;
    // The highest number is analysed next. With items 1, 2 and 3 waiting, bumping item 1 gives it
    // number 4 and puts it ahead of 3.
    queued->sequence = ++mSequenceCounter;
    return true;
}

void LibraryImportService::runCancelCleanUpLocked()
{
    const auto insertedByJob = [this](int64_t id)
    { return std::find(mJobInsertedIds.begin(), mJobInsertedIds.end(), id) != mJobInsertedIds.end(); };
    int cancelled = mJobCutShort;
    int jobAnalyses = 0;
    // Analyses of rows this job inserted are counted apart, because those rows are about to be
    // purged and reported as such. With five queued, three of them for new rows, cancelled grows
    // by 2 and jobAnalyses is 3; should the purge fail, the 3 are added to cancelled after all.
    for (const auto& item : mAnalysisQueue)
        ++(insertedByJob(item.sampleId) ? jobAnalyses : cancelled);
    for (const auto& batch : mImportBatches)
        cancelled += batch.size();
    // A folder not walked yet: its files are not known, it counts as one.
    cancelled += static_cast<int>(mFolderRequests.size());
    mImportBatches.clear();
    mFolderRequests.clear();
    mAnalysisQueue.clear();
    mInFlightPaths.clear();

    // Takes back every row the job inserted, including those already analysed. A negative result
    // means failure and is kept out of the purged count below.
    const int purged = mJobInsertedIds.empty() ? 0 : mStore.purgeSample(mJobInsertedIds);
    if (purged < 0)
        cancelled += jobAnalyses; // the rows stay, 'pending', and are analysed at the next start
    for (const auto& root : mJobAddedRoots)
        mStore.removeRootByPath(root);
    mJobInsertedIds.clear();
    mJobAddedRoots.clear();
    mJobCutShort = 0;
    mPassCancelled += cancelled;
    mPassPurged += std::max(0, purged);
}

LibraryImportService::Summary LibraryImportService::finishJobLocked()
{
    Summary summary;
    // Everything is copied before it is reset. The processed and total counts are left standing
    // until the next job begins, so the final progress can still be read.
    summary.analysed = mAnalysedCount;
    summary.failed = mFailedCount;
    summary.duplicates = mDuplicateCount;
    summary.cancelled = mPassCancelled;
    summary.purged = mPassPurged;
    summary.skipped = mSkippedCount;
    summary.namesNotText = mNamesNotTextCount;
    summary.relocated = mRelocatedCount;
    summary.missingFolders = mMissingFolderCount;
    mSkippedCount = 0;
    mNamesNotTextCount = 0;
    mMissingFolderCount = 0;
    mAnalysedCount = 0;
    mFailedCount = 0;
    mDuplicateCount = 0;
    mRelocatedCount = 0;
    mJobCutShort = 0;
    mJobInsertedIds.clear();
    mJobAddedRoots.clear();
    mImportActive = false;
    mCancelRequested = false; // the cancel ended this job and no later one
    return summary;
}

void LibraryImportService::postImportFinished(const Summary& summary)
{
    setCurrentFileName({});
    std::function<void(Summary)> callback;
    {
        const juce::ScopedLock lock(mFinishedCallbackLock);
        // The posted call holds its own copy, so replacing the callback before the message thread
        // gets to it does no harm.
        callback = mImportFinishedCallback;
    }
    if (callback)
        juce::MessageManager::callAsync([callback, summary] { callback(summary); });
}
} // namespace ovra::library
