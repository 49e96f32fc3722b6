#pragma once

#include "engine/LoadResult.h"
#include "engine/SampleAssignmentListener.h"
#include "model/BankSwitchListener.h"
#include "project/CaptureStatus.h"
#include "project/CheckpointCapture.h"
#include "project/ExportResult.h"
#include "project/FileFingerprint.h"
#include "project/History.h"
#include "project/ProjectBundle.h"
#include "project/ProjectLock.h"
#include "project/ProjectSerializer.h"
#include "project/RenderRequest.h"
#include "project/StateChunkCache.h"
#include "project/UnresolvedReceipts.h"
#include "realtime/OnDemandThreadPool.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace ovra
{
class SettingsStore;
}

namespace ovra::project
{
class CaptureSession;
struct CaptureResult;
class IDiskInterchange;
class IProjectProcessor;
class IOfflineRenderHost;

// One row of the checkpoint list, newest first.
struct CheckpointRow
{
    int id = 0;
    int number = 0;
    juce::String label;
    juce::String createdAt;
    bool audioMissing = false;
};

// The one open project: which file it belongs to, whether it has unsaved changes, which
// background job runs, and the history and store bookkeeping around the live content.
// Every load, save and checkpoint goes through it. Message thread unless noted.
class ProjectDocument
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void documentStateChanged() {}
        virtual void loadFinished(const LoadResult& result) { (void)result; }
        virtual void saveStarted() {}
        virtual void saveFinished(const LoadResult& result) { (void)result; }
        virtual void changesDiscarded() {}
        virtual void exportStarted(const juce::String& jobName, const juce::String& detail)
        {
            (void)jobName;
            (void)detail;
        }
        virtual void exportFinished(const ExportResult& result) { (void)result; }
    };

    // Ties one apply to finishLoad.
    struct LoadScope
    {
        ProjectDocument* document = nullptr;
        bool wasDirty = false;
        bool applied = true;
        LoadResult result = LoadResult::success();
    };

    using SaveCompletion = std::function<void(const LoadResult&)>;

    // How an open treats a project that another running document (another copy of the
    // program, or another instance in one plug-in host) holds open.
    enum class OpenAccess
    {
        owner,    // this document holds it; when another one already does, a copy is opened
                  // and openNotice says so
        copy,     // an untitled copy: the other document keeps the project
        takeOver, // this document takes the project over; the other one's next save asks
    };

    // Why a save would throw away work that is not this document's.
    struct SaveConflict
    {
        enum class Kind
        {
            none,
            openElsewhere, // another running document holds the target open
            changedOnDisk, // the document's file changed since it was opened or saved here
        };
        Kind kind = Kind::none;
        juce::String text; // one sentence that names the file and who holds or changed it
        explicit operator bool() const { return kind != Kind::none; }
    };

    // Whether a save may replace a file whose conflict the user was told about.
    enum class Overwrite
    {
        ask,       // a conflict refuses the save with its text
        confirmed, // the user chose to overwrite; the document then holds the file
    };

    explicit ProjectDocument(IProjectProcessor& processor);
    ~ProjectDocument();

    ProjectDocument(const ProjectDocument&) = delete;
    ProjectDocument& operator=(const ProjectDocument&) = delete;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // State.
    const juce::File& getFile() const { return mFile; }
    bool isDirty() const { return mDirty; }
    // Whether replacing the live project would lose work that no file keeps: unsaved changes,
    // or a project that lives in no file at all (one a plug-in host handed back from its
    // session). An untouched new project holds none. Open, New and the imports ask first.
    bool holdsUnsavedWork() const { return mDirty || mKeptByNoFile; }
    // An untouched new project: no file, no change, nothing handed in from outside.
    bool isUntouchedNewProject() const { return !mDirty && !mKeptByNoFile && mFile == juce::File(); }
    // The mark a host's state carries when it was taken of an untouched new project: restored,
    // the project is still one (it never reaches the live tree).
    static const juce::Identifier& untouchedProjectMark();
    bool isSaving() const { return mSaving[0]; }
    bool isAutosaving() const { return mSaving[1]; }
    bool isExporting() const { return mExporting; }
    // An export job that holds the document's job thread and the processor's audio (an offline
    // render, a file write) runs: saves and autosaves wait for it. A real-time capture holds
    // neither: it only reads the engine's output, and the project may be saved meanwhile.
    bool exportHoldsDocument() const { return mExporting && mCapture == nullptr; }
    bool isLoading() const { return mLoading; }
    // The job threads made so far: none before the first load, save or export (tests).
    int jobThreadCount() const { return mPool->getNumThreads(); }
    bool isRestoring() const { return mRestoring; }
    int loadDone() const { return mLoadDone.load(std::memory_order_relaxed); }
    int loadTotal() const { return mLoadTotal.load(std::memory_order_relaxed); }
    float saveProgress() const { return mSaveProgress.load(std::memory_order_relaxed); }
    uint64_t changeCounter() const { return mChangeCounter; }
    const juce::String& untitledName() const { return mUntitledName; }
    // The project this untitled document was opened as a copy of, because another running
    // document holds it; none once the document has a file of its own or holds another project.
    const juce::File& copiedFrom() const { return mCopiedFrom; }
    const juce::String& recordedModifiedAt() const { return mRecordedModifiedAt; }
    const ProjectSerializer::ReadReport& readReport() const { return mReadReport; }
    int applyDepth() const { return mApplyDepth.load(); }
    StateChunkCache& stateChunkCache() { return mStateChunkCache; }

    // The `metadata` name; empty when missing.
    juce::String projectName() const;
    // The sanitised file name without extension, or the untitled name.
    juce::String fileStem() const;

    void notifyDocumentStateChanged();
    // The owner's own start-up values are not the user's edits: the document counts as
    // unmodified.
    void clearModified() { mDirty = false; }
    // Changes the program makes to the project between these calls (tempo following, the
    // stock kit) do not mark the document modified. Calls nest.
    void beginQuietChange() { ++mInternalEditDepth; }
    void endQuietChange() { --mInternalEditDepth; }
    void notifyLoadFinished(const LoadResult& result);
    void notifyChangesDiscarded();
    void markExternalEdit();
    // From the first explicit save on, the machine settings travel with the project: turning
    // that on is a change of its own, made for the save that follows. When that save fails or
    // is refused and nothing else changed meanwhile, the change is taken back, so a project
    // that was unmodified is so again.
    void embedSettingsForSave();
    void rememberProjectToReopen(const juce::File& file);
    ProjectBundle captureQuietly();
    juce::String snapshotBlockedReason() const;

    // Receipts and history (any thread; never null).
    std::shared_ptr<const UnresolvedReceipts> unresolvedReceipts() const;
    void setUnresolvedReceipts(std::shared_ptr<const UnresolvedReceipts> receipts, std::set<juce::String> hashes);
    std::set<juce::String> referencedStoreHashes() const;
    void setEncodedStoreHashes(std::set<juce::String> hashes);
    std::shared_ptr<const History> history() const;
    void swapHistory(std::shared_ptr<const History>& other);
    void replaceHistory(std::shared_ptr<const History> history);

    // Opening and new projects.
    LoadResult open(const juce::File& file, OpenAccess access = OpenAccess::owner);
    LoadResult openNow(const juce::File& file, OpenAccess access = OpenAccess::owner);
    // The running document other than this one that holds `file` open; none when the file is
    // free (or the program that held it has ended) or this document holds it.
    std::optional<ProjectLockHolder> otherHolderOf(const juce::File& file) const;
    // The notice of the last open that found its project held elsewhere and opened a copy;
    // empty once taken.
    juce::String takeOpenNotice();
    LoadResult newProject(bool loadStockKit);
    LoadResult recoverSnapshot(const juce::File& snapshot, const juce::File& projectFile);
    void finishLoad(LoadScope& scope);
    // Makes a bundle that a plug-in host handed back the open project, as a load: the load
    // counters are raised while it applies, its read report becomes the document's, and the
    // load finishes as usual (clean after success, dirty after failure, cached host chunk
    // dropped, listeners told). `afterRead` (may be empty) runs between the read and the end
    // of the load. notifyHost is passed to the read.
    LoadResult applyHostBundle(ProjectBundle& bundle, bool notifyHost,
                               const std::function<void(const LoadResult&, const ProjectSerializer::ReadReport&)>& afterRead);
    // `access` and `print` (the file as it was read) decide whether the document holds the
    // file or opens a copy of it.
    void adoptLoadedFile(const juce::File& file, OpenAccess access = OpenAccess::owner,
                         const FileFingerprint& print = {});

    // Saving. A save never replaces without a question a file that another running document
    // holds open, nor the document's own file when another program changed it since it was
    // read or written here: saveConflictFor tells, and the save refuses with that text unless
    // the overwrite was confirmed.
    SaveConflict saveConflictFor(const juce::File& target) const;
    LoadResult saveTo(const juce::File& target, Overwrite overwrite = Overwrite::ask);
    LoadResult saveAs(const juce::File& target, const juce::String& name, Overwrite overwrite = Overwrite::ask);
    LoadResult saveCopyAs(const juce::File& target);
    LoadResult beginSave(const juce::File& target, bool stampModifiedAt, SaveCompletion completion, bool isAutosave);
    void setProjectName(const juce::String& name);

    // Checkpoints.
    std::optional<int> createCheckpoint(const juce::String& label, bool coalesceSameLabel);
    std::optional<int> appendCheckpoint(const ProjectBundle& bundle, const juce::String& label,
                                        bool coalesceSameLabel, int* status);
    bool deleteCheckpoint(int id);
    void clearHistory();
    std::vector<CheckpointRow> listCheckpoints() const;
    LoadResult restoreCheckpoint(int id);

    // Export jobs of other parts of the program set this around their work.
    void setExporting(bool exporting);

    // Exports. Each verb answers at once; the outcome of a queued export or a capture arrives
    // through exportFinished.
    float exportProgress() const { return mExportProgress.load(std::memory_order_relaxed); }
    LoadResult exportBlockedReason() const;
    LoadResult startExport(RenderRequest request, const juce::String& jobName, const juce::String& detail,
                           std::unique_ptr<juce::AudioBuffer<float>> readyBuffer, double readySampleRate,
                           const juce::File& archive, const juce::File& stemFolder);
    LoadResult exportPad(int pad, const juce::File& target);
    LoadResult exportPadToExportsFolder(int pad);
    LoadResult exportStems(const juce::File& archive);
    juce::String defaultStemsArchiveName() const;
    // "Record Beat": a real-time capture, or an offline render when the setting says so.
    LoadResult startCapture(const juce::File& target);
    // Stops the running capture or asks the running render to stop.
    void cancelExport();
    // The capture session while one runs (null otherwise).
    CaptureSession* captureSession() const { return mCapture.get(); }
    // Where the running capture stands (phase none without one).
    CaptureStatus captureStatus() const;

    // The machine's disk formats (set by the processor; the disk verbs fail without them).
    void setDiskInterchange(IDiskInterchange* disks) { mDisks = disks; }
    // Write the project as a .sp12 memory image or an HFE floppy image, at once.
    LoadResult exportSp12(const juce::File& target);
    LoadResult exportHfe(const juce::File& target);
    // The number of conversion notes an export would give; writes and tells nothing.
    int planSp12Export();

    // Imports: the project of an earlier generation, or a .sp12 / HFE disk, becomes the running
    // project, untitled and with unsaved changes. `notes` receives the conversion notes.
    LoadResult importLegacy(const juce::File& file, juce::StringArray* notes);
    LoadResult importSamplerFile(const juce::File& file, juce::StringArray* notes);

    // Whether the file names one of the project file's hand-over copies.
    static bool isIncomingCopy(const juce::File& file);

    JUCE_DECLARE_WEAK_REFERENCEABLE(ProjectDocument)

private:
    class Observer;
    class LoadJob;
    class SaveJob;
    class ExportJob;
    friend class Observer;
    friend class SaveJob;
    friend class ExportJob;

    // Calls `fn` on every listener present when the call reaches it; one removed meanwhile
    // is skipped.
    template <typename Fn>
    void callListeners(Fn&& fn)
    {
        const auto present = mListeners;
        for (auto* listener : present)
            if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
                fn(*listener);
    }

    void countChange();
    LoadScope beginApply(ProjectBundle& bundle, ProjectSerializer::ReadReport* report, bool notifyHost = true);
    LoadResult loadRefusal(bool userSaveOnly) const;
    // Reads a project file and makes it the live project at once: the refusal, the read's
    // failure or the apply's result when one stops it, else success.
    LoadResult readAndApplyNow(const juce::File& file);
    void applyLoadedBundle(ProjectBundle& bundle, const juce::File& file, OpenAccess access,
                           const FileFingerprint& print);
    // The document's file becomes `file` (empty: none), held by this document when it can be,
    // with the fingerprint it was read or written with.
    void holdFile(const juce::File& file, bool takeOver, const FileFingerprint& print);
    LoadResult saveRefusal() const;
    // saveTo, running `undoOnFailure` (may be empty) when the write fails, before the listeners
    // hear of it.
    LoadResult saveToThen(const juce::File& target, Overwrite overwrite, std::function<void()> undoOnFailure);
    void sweepStaleTempsOnce();
    LoadResult launchSaveJob(std::unique_ptr<ProjectBundle> bundle, const juce::File& target,
                             const juce::String& stamp, SaveCompletion completion, bool isAutosave);
    void finishSave(const LoadResult& result, const juce::String& stamp, const SaveCompletion& completion,
                    bool isAutosave);
    void installHistory(std::shared_ptr<const History> history);
    ExportResult writeExportOutputs(ExportJob& job, const std::function<bool()>& isCancelled);
    void finishExport(const ExportResult& result);
    void finishCapture(const CaptureResult& result);
    int countGroupsRoutedOutOfMix(IOfflineRenderHost& host) const;
    bool padInUse(int pad) const;
    LoadResult exportDiskImage(const juce::File& target, bool hfe);
    bool notModeOne();
    LoadResult applyImportedBundle(ProjectBundle& bundle, const juce::File& file, const juce::StringArray& collected,
                                   juce::StringArray* notes);

    IProjectProcessor& mProcessor;
    std::unique_ptr<Observer> mObserver;
    juce::File mFile;
    juce::File mCopiedFrom;
    // The mark that this document holds its file open, and the file as last read or written.
    std::unique_ptr<ProjectLock> mLock;
    FileFingerprint mFileFingerprint;
    // The file a user save just wrote, as the save job read it back; taken by the completion.
    FileFingerprint mLastWritten;
    juce::String mOpenNotice;
    juce::String mRecordedModifiedAt;
    ProjectSerializer::ReadReport mReadReport;
    bool mDirty = false;
    // The live project came from outside any file (a host's session) and no file holds it yet.
    bool mKeptByNoFile = false;
    int mInternalEditDepth = 0;
    // Sample-assignment notices still to come (they are posted to the message thread) from a
    // stock kit the document loaded itself: not edits.
    int mQuietAssignmentNotices = 0;
    std::atomic<int> mApplyDepth{0};
    StateChunkCache mStateChunkCache;
    bool mHostStateReuse = false;
    mutable std::recursive_mutex mReceiptsMutex;
    std::shared_ptr<const UnresolvedReceipts> mUnresolvedReceipts;
    std::shared_ptr<const std::set<juce::String>> mLoadedStoreHashes;
    std::shared_ptr<const std::set<juce::String>> mEncodedStoreHashes;
    mutable std::recursive_mutex mHistoryMutex;
    std::shared_ptr<const History> mHistory;
    PadBlobCache mCheckpointBlobs;
    bool mRestoring = false;
    uint64_t mChangeCounter = 0;
    bool mSaving[2] = {false, false};
    bool mExporting = false;
    bool mLoading = false;
    std::atomic<float> mSaveProgress{0.0f};
    IDiskInterchange* mDisks = nullptr;
    std::atomic<int> mLoadDone{0};
    std::atomic<int> mLoadTotal{0};
    std::atomic<float> mExportProgress{0.0f};
    std::unique_ptr<CaptureSession> mCapture;
    bool mStaleTempSwept = false;
    // The settings mark embedSettingsForSave set for a save still to finish.
    struct SettingsMark
    {
        bool pending = false;
        bool wasDirty = false;
        uint64_t counter = 0;
    } mSettingsMark;
    void settleSettingsMark(bool saved);
    juce::String mUntitledName;
    std::vector<Listener*> mListeners;
    // Loads, saves and exports run here; its thread is made for the first of them.
    std::unique_ptr<OnDemandThreadPool> mPool;
};

// The project to open at start-up: the last opened one when the setting asks for it and
// the file still exists (a stale path is cleared, and given in `gone` when asked for); else an
// empty file.
juce::File lastProjectToReopen(SettingsStore& settings, juce::File* gone = nullptr);
} // namespace ovra::project
