#pragma once

#include "library/ILibraryWriter.h"
#include "library/LibraryStore.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <vector>

namespace ovra::library
{
// The sample library's one background worker, the thread "ovra-library-import". Everything that
// changes the library runs here, one unit at a time: the browser's organisation writes first,
// then a reconcile pass, a folder walk, a batch insertion, one analysis or one thumbnail. The
// browser reads the store directly; it learns about the work through the progress accessors and
// two callbacks posted to the message thread.
//
// Folder walks run on this thread (importFolder returns at once), polling the cancel flag; reads
// and analysis poll the thread's exit flag, so the destructor never has to kill the thread: a
// sample whose analysis was cut short stays 'pending' and is analysed at the next start.
class LibraryImportService : public juce::Thread, public ILibraryWriter
{
public:
    // What an import job did, posted when it ends.
    struct Summary
    {
        int analysed = 0;   // analysed and stored as 'done'
        int failed = 0;     // analysis failed, or rows that could not be inserted
        int duplicates = 0; // stored as 'duplicate'
        // Work a cancel left undone without deleting rows: queued analyses, the files of queued
        // batches and of walks it cut short, and a folder (or rescan) it stopped before any of its
        // files were known counts as one. A cancelled run always has this or purged above 0.
        int cancelled = 0;
        int purged = 0;     // rows a cancel deleted
        int skipped = 0;    // files and folders the folder walks passed over
        int namesNotText = 0; // of those, the ones whose names are not UTF-8 text
        int relocated = 0;  // new rows merged into the earlier row of the same content
        int missingFolders = 0; // library folders a rescan did not find (moved, renamed or unplugged)

        bool operator==(const Summary&) const = default;
    };

    explicit LibraryImportService(LibraryStore& store);
    ~LibraryImportService() override;

    // Walks the folder (and its subfolders when asked) on the import thread and imports the sound
    // files the library does not know yet. Nothing happens for a missing folder or a file.
    void importFolder(const juce::File& folder, bool recursive);
    // The same, recursively, and the folder becomes a library root that reconcile passes rescan.
    void importFolderAsRoot(const juce::File& folder);
    void requestReconcile();
    void cancelImport();
    void nudgeThumbnail(int64_t sampleId);
    // A queued analysis of the sample is taken next (its queue entry gets a new sequence number):
    // a pad waits for the sample's content hash. Nothing when the sample is not queued.
    void bumpAnalysisPriority(int64_t sampleId);
    void requestThumbnailRescan();
    void reanalyze(int64_t sampleId, const juce::String& path, std::function<void()> completion,
                   bool keepResultsOnFailure);

    void submitWrite(std::function<void(LibraryStore&)> write, std::function<void()> completion) override;

    void setImportFinishedCallback(std::function<void(Summary)> callback);

    // The units of work the thread takes one at a time.
    enum class WorkUnit
    {
        Reconcile,
        FolderWalk,
        BatchInsertion,
        Analysis,
    };
    // Called on the import thread just before each unit starts, outside the service's lock; an
    // observer that blocks holds the thread there (cancel and the requests stay callable).
    void setWorkUnitObserver(std::function<void(WorkUnit)> observer);
    void setThumbnailsChangedCallback(std::function<void(std::vector<int64_t>)> callback);

    // Progress, for the browser; any thread.
    // A run is going, or a rescan asked for and not yet begun on the import thread (a poll that
    // asked just after the request would otherwise end before the run starts).
    bool isImporting() const noexcept { return mImportActive.load() || mReconcileRequested.load(); }
    int getProcessedCount() const noexcept { return mProcessedCount.load(); }
    int getTotalCount() const noexcept { return mTotalCount.load(); }
    juce::String getCurrentFileName() const;

    // The thumbnails made by the thumbnail unit are announced this many at a time.
    static constexpr size_t kThumbnailNotifyBatch = 32;
    static constexpr size_t kMaxThumbnailNudges = 1024;

private:
    struct AnalysisItem
    {
        int64_t sampleId = -1;
        juce::String path;
        int64_t sequence = 0;
        bool keepResultsOnFailure = false;
    };

    struct PendingWrite
    {
        std::function<void(LibraryStore&)> write;
        std::function<void()> completion;
    };

    struct FolderRequest
    {
        juce::File folder;
        bool recursive = true;
    };

    void run() override;

    // Thread side (LibraryImportService.cpp).
    bool processNextWork();
    bool drainOneOrgWrite(bool postCompletion);
    void beginJobLocked();
    void runCancelCleanUpLocked();
    // Ends the job: its Summary, with the counters and job lists reset.
    Summary finishJobLocked();
    void postImportFinished(const Summary& summary);
    void queueAnalysisLocked(int64_t sampleId, const juce::String& path, bool keepResultsOnFailure);
    // Makes the sample's queued analysis the next one taken (the newest); false when none is queued.
    bool bumpQueuedAnalysisLocked(int64_t sampleId);
    void queuePendingRowsOnce();

    // Folder import (LibraryFolderImport.cpp).
    void walkFolder(const FolderRequest& request);
    void insertBatch(const juce::Array<LibraryStore::NewSample>& batch);

    // Reconcile (LibraryReconcile.cpp).
    void performReconcile();

    // Analysis (LibrarySampleAnalysis.cpp).
    void analyse(const AnalysisItem& item);
    void recordAnalysisFailure(const AnalysisItem& item);

    // Thumbnails (LibraryThumbnails.cpp).
    bool processThumbnailUnit();
    void renderThumbnails(int64_t sampleId, const juce::String& path);
    void flushThumbnailNudge();

    void setCurrentFileName(const juce::String& name);
    void announceUnit(WorkUnit unit);

    LibraryStore& mStore;
    juce::AudioFormatManager mFormats;

    juce::CriticalSection mQueueLock; // recursive, priority-inheriting
    std::deque<juce::Array<LibraryStore::NewSample>> mImportBatches;
    std::deque<FolderRequest> mFolderRequests;
    std::vector<AnalysisItem> mAnalysisQueue;
    std::deque<PendingWrite> mPendingWrites;
    bool mStopping = false;
    std::set<juce::String> mInFlightPaths;
    int64_t mSequenceCounter = 0;
    std::set<int64_t> mThumbnailNudges;
    std::atomic<bool> mThumbnailRescanRequested{false};
    std::atomic<int> mProcessedCount{0};
    std::atomic<int> mTotalCount{0};
    std::atomic<bool> mImportActive{false};
    juce::String mCurrentFileName;
    juce::SpinLock mCurrentFileNameLock;
    int mAnalysedCount = 0;
    int mFailedCount = 0;
    int mDuplicateCount = 0;
    int mRelocatedCount = 0;
    bool mPendingQueued = false;
    int mSkippedCount = 0;
    int mNamesNotTextCount = 0;
    int mMissingFolderCount = 0;
    std::vector<int64_t> mJobInsertedIds;
    std::vector<juce::String> mJobAddedRoots;
    std::atomic<bool> mCancelRequested{false};
    std::atomic<bool> mReconcileRequested{false};
    bool mThumbnailBacklogExhausted = false;
    std::set<int64_t> mFailedThumbnailIds;
    // The rest of the last backlog query, oldest first; each is checked again before use.
    std::deque<LibraryStore::SampleRef> mThumbnailBacklog;
    std::vector<int64_t> mChangedThumbnailIds;
    // What the last cancel clean-up of this pass of the loop dropped and deleted.
    int mPassCancelled = 0;
    int mPassPurged = 0;
    // Work of the running job that a cancel cut short inside its unit (a walk, a rescan), counted
    // by the next clean-up.
    int mJobCutShort = 0;

    juce::CriticalSection mObserverLock;
    std::function<void(WorkUnit)> mWorkUnitObserver;

    juce::CriticalSection mFinishedCallbackLock;
    std::function<void(Summary)> mImportFinishedCallback;
    juce::CriticalSection mThumbnailsCallbackLock;
    std::function<void(std::vector<int64_t>)> mThumbnailsChangedCallback;
};
} // namespace ovra::library
