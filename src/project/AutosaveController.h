#pragma once

#include "project/ProjectDocument.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

namespace ovra
{
class SettingsStore;
}

namespace ovra::project
{
// A timer that calls one function.
class LambdaTimer final : public juce::Timer
{
public:
    explicit LambdaTimer(std::function<void()> callback)
        : mCallback(std::move(callback))
    {
    }
    void timerCallback() override
    {
        if (mCallback)
            mCallback();
    }

private:
    std::function<void()> mCallback;
};

// A snapshot a crashed or ended run left behind, offered for recovery.
struct RecoverableSnapshot
{
    juce::File snapshot;
    bool untitled = false;
    juce::File projectFile; // the saved project it belongs to; empty when unknown or untitled
    juce::String displayName;
};

// What an owner file says: the process holding the snapshot, its last heartbeat and the
// project file the snapshot was taken from (all empty or 0 when absent).
struct SnapshotOwner
{
    int pid = 0;
    juce::int64 heartbeat = 0;
    juce::String projectPath;
};

// Keeps a recent snapshot of an unsaved project in the autosave folder, with an owner file
// whose heartbeat tells other runs that this one still holds it. Message thread.
class AutosaveController final : public ProjectDocument::Listener
{
public:
    AutosaveController(ProjectDocument& document, SettingsStore& settings);
    ~AutosaveController() override;

    AutosaveController(const AutosaveController&) = delete;
    AutosaveController& operator=(const AutosaveController&) = delete;

    void start();
    // Started and ticking (the program's controller; a plug-in's never starts).
    bool isRunning() const { return mTimer != nullptr && mTimer->isTimerRunning(); }
    // One timer tick (the timer calls it; tests call it through the clock seam).
    void tick();
    // Replaces the clock (milliseconds since 1970) used by the ticks.
    void setClock(std::function<juce::int64()> clock) { mClock = std::move(clock); }

    const juce::File& currentSnapshot() const { return mCurrentSnapshot; }
    const juce::String& runId() const { return mRunId; }
    int timerPeriodMs() const;

    // For a quit that asks no question: starts writing the snapshot of a modified document at
    // once (on the document's save thread). True when it was started or nothing is to be
    // written (autosave is off, the document is unmodified, the snapshot cannot be made);
    // false while a save, load or export keeps the document busy (ask again later).
    bool snapshotNow();

    // Told, with the reason, when a snapshot could not be written (a full disk, say): the
    // unsaved work is then not protected. Once, until a snapshot is written again.
    std::function<void(const juce::String& reason)> onSnapshotFailed;

    // Nothing while the document is dirty, else the recovery search.
    std::optional<RecoverableSnapshot> recoverableSnapshots() const;
    // After a successful recoverSnapshot: hold the recovered snapshot.
    void adoptRecoveredSnapshot(const juce::File& snapshot);

    // ProjectDocument::Listener
    void documentStateChanged() override;
    void saveFinished(const LoadResult& result) override;
    void changesDiscarded() override;

    static std::optional<RecoverableSnapshot> findRecoverableSnapshots(const juce::File& folder,
                                                                       const juce::File& projectsFolder);
    static int pruneStaleSnapshots(const juce::File& folder, double maxAgeSeconds);
    static bool isSnapshotInUse(const juce::File& snapshot);
    static juce::String parseSnapshotName(const juce::File& snapshot);
    static juce::File snapshotFileFor(const juce::File& folder, const juce::String& stem, const juce::String& runId);
    static juce::File ownerFileFor(const juce::File& snapshot);
    // Claims the snapshot for this process; `projectFile` (may be empty) is the saved project
    // the snapshot belongs to.
    static void writeOwnerFile(const juce::File& snapshot, const juce::File& projectFile = {});
    static void deleteOwnerFile(const juce::File& snapshot);
    static void deleteSnapshotIfUnused(const juce::File& snapshot);
    // A snapshot that could not be recovered is renamed "<snapshot>.unreadable" (kept for
    // whoever wants to look into it, never offered again) and loses its owner file. Returns
    // the new file, or an empty one when it could not be renamed (it is then deleted).
    static juce::File setSnapshotAside(const juce::File& snapshot);
    static SnapshotOwner readOwnerFile(const juce::File& snapshot);
    // The owner file's bytes: no owner unless they are UTF-8 text.
    static SnapshotOwner parseOwnerBytes(const void* data, size_t size);
    // Lines in any order; unknown lines are ignored and a later line wins.
    static SnapshotOwner parseOwnerText(const juce::String& text);

private:
    // Starts the snapshot save; false when the folder or the save could not be started.
    bool startSnapshot();
    // The end of a snapshot's write: a failed one keeps no owner file and is told.
    void snapshotWritten(const juce::File& snapshot, const LoadResult& result);
    // Tells a failed snapshot and its reason once, until a snapshot is written again.
    void tellSnapshotFailure(const juce::String& reason);
    void dropSnapshots();
    juce::int64 now() const;

    ProjectDocument& mDocument;
    SettingsStore& mSettings;
    std::unique_ptr<LambdaTimer> mTimer;
    juce::File mCurrentSnapshot;
    juce::String mLastStem;
    juce::String mRunId;
    juce::int64 mNextAutosaveDue = 0;
    std::function<juce::int64()> mClock;
    bool mFailureTold = false;
    // Lets a write's completion find out whether the controller still lives.
    std::shared_ptr<AutosaveController*> mSelf = std::make_shared<AutosaveController*>(this);
};
} // namespace ovra::project
