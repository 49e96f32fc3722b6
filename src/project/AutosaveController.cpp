/*
 * Takes a snapshot of the open document at intervals, and finds, judges and prunes the snapshots
 * that runs left in the autosave folder. Control comes from the timer through tick() to
 * startSnapshot(), whose save ends in snapshotWritten(), and from the document's callbacks, which
 * drop snapshots that a save, a discard or a new name made needless. A snapshot counts as held
 * while a controller of this process has it as mCurrentSnapshot, or while its owner file names a
 * running process with a recent heartbeat. Letting go of one therefore has an order: forget it in
 * mCurrentSnapshot, delete its owner file, then call deleteSnapshotIfUnused().
 */
#include "project/AutosaveController.h"

#include "platform/LogLine.h"
#include "platform/FolderListing.h"
#include "platform/Utf8Text.h"

#include "model/Identifiers.h"
#include "processor/settings/SettingsStore.h"
#include "project/AtomicReplace.h"
#include "project/FileNames.h"
#include "project/ProjectFolders.h"
#include "platform/WritableFolder.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unistd.h>

namespace ovra::project
{
namespace
{
constexpr juce::int64 minuteMs = 60000;
constexpr juce::int64 hourMs = 3600000;
// A day without a heartbeat frees a snapshot even if its pid is running, since the system may have
// given that number to another process. The timer period is at most an hour, so a ticking
// controller stays far below this.
constexpr juce::int64 heartbeatLifetimeMs = 86400000;

// Guards liveControllers(). The mutex is not recursive and isSnapshotInUse() locks it, so neither
// that nor deleteSnapshotIfUnused() may be called while it is held.
std::mutex& liveMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::set<AutosaveController*>& liveControllers()
{
    static std::set<AutosaveController*> controllers;
    return controllers;
}

// File names compare as the platform compares them (letter case counts here).
bool sameFile(const juce::File& a, const juce::File& b)
{
    return a == b;
}

bool processExists(int pid)
{
    // To kill(), 0 and negative numbers mean process groups, so an owner without a pid has to be
    // turned away here.
    if (pid < 1)
        return false;
    // Signal 0 delivers nothing and only checks the target. EPERM means the process exists but may
    // not be signalled by this one.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

juce::int64 modifiedMs(const juce::File& file)
{
    return file.getLastModificationTime().toMilliseconds();
}

// "*.ovra" files directly in `folder`, newest first, equal times in file name order.
juce::Array<juce::File> snapshotsNewestFirst(const juce::File& folder)
{
    // Snapshot names are the program's own, always text.
    juce::Array<juce::File> files;
    for (const auto& entry : platform::listFolder(folder, platform::ListedKinds::files, "*.ovra").entries)
        files.add(entry.file);
    std::stable_sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        const auto ta = modifiedMs(a);
        const auto tb = modifiedMs(b);
        if (ta != tb)
            return ta > tb;
        return a.getFileName().compareIgnoreCase(b.getFileName()) < 0;
    });
    return files;
}

int intervalMinutes(const SettingsStore& settings)
{
    // At least one minute, so that a setting of 0 or less cannot make every tick due.
    return std::max(1, static_cast<int>(settings.get(ids::autosaveIntervalMinutes)));
}
} // namespace

// The run id is 32 lower-case hex digits without dashes, the form parseSnapshotName() needs to cut
// it off again; change both together. The controller joins the live set here and not only in
// start(), so one that is not started still counts as the holder of its snapshot.
AutosaveController::AutosaveController(ProjectDocument& document, SettingsStore& settings)
    : mDocument(document)
    , mSettings(settings)
    , mLastStem(document.fileStem())
    , mRunId(juce::Uuid().toString().toLowerCase().removeCharacters("-"))
{
    {
        const std::lock_guard lock(liveMutex());
        liveControllers().insert(this);
    }
    mDocument.addListener(this);
}

AutosaveController::~AutosaveController()
{
    mDocument.removeListener(this);
    if (mTimer != nullptr)
        mTimer->stopTimer();
    {
        const std::lock_guard lock(liveMutex());
        liveControllers().erase(this);
    }
    deleteOwnerFile(mCurrentSnapshot);
    // A snapshot of a saved project keeps the project it belongs to, with no process holding it.
    if (mCurrentSnapshot.existsAsFile() && mDocument.getFile() != juce::File())
    {
        // Without a pid line the owner reads as pid 0, so isSnapshotInUse() answers no, while
        // findRecoverableSnapshots() can still compare the snapshot with its project.
        const auto text = "project=" + mDocument.getFile().getFullPathName() + "\r\n";
        replaceFileContent(ownerFileFor(mCurrentSnapshot), text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    mTimer.reset();
}

juce::int64 AutosaveController::now() const
{
    return mClock ? mClock() : juce::Time::currentTimeMillis();
}

int AutosaveController::timerPeriodMs() const
{
    // Capped at an hour so that the heartbeat stays fresh under long intervals. With 5 minutes the
    // period is 300000 ms; with 90 it is 3600000, so the tick at 60 minutes only renews the
    // heartbeat and the one at 120 finds the snapshot due.
    return static_cast<int>(std::min<juce::int64>(intervalMinutes(mSettings) * minuteMs, hourMs));
}

void AutosaveController::start()
{
    {
        const std::lock_guard lock(liveMutex());
        liveControllers().insert(this);
    }
    if (mTimer == nullptr)
        mTimer = std::make_unique<LambdaTimer>([this] { tick(); });
    // A second start() keeps the timer but counts the interval anew.
    mNextAutosaveDue = now() + intervalMinutes(mSettings) * minuteMs;
    mTimer->startTimer(timerPeriodMs());
}

void AutosaveController::tick()
{
    const auto time = now();
    // Renews the heartbeat whether or not a snapshot is due, and also while autosave is switched
    // off.
    if (mCurrentSnapshot.existsAsFile())
        writeOwnerFile(mCurrentSnapshot, mDocument.getFile());

    // 0 is the value before start(), so a tick without a start is due at once.
    if (mNextAutosaveDue == 0 || time >= mNextAutosaveDue)
    {
        if (static_cast<bool>(mSettings.get(ids::autosaveEnabled)) && mDocument.isDirty() && !mDocument.isSaving()
            && !mDocument.isAutosaving() && !mDocument.exportHoldsDocument())
            startSnapshot();
        // Moves on even when nothing was started: a document that is unmodified or busy now is
        // looked at again one interval later.
        mNextAutosaveDue = time + intervalMinutes(mSettings) * minuteMs;
    }
    // Starting the timer again takes up an interval that was changed in the settings since the
    // last tick.
    if (mTimer != nullptr)
        mTimer->startTimer(timerPeriodMs());
}

bool AutosaveController::startSnapshot()
{
    // A folder that cannot be made or written to (a read-only home) stops every snapshot: that
    // is told as a failed snapshot is, once.
    const auto wanted = autosaveFolder();
    const auto folder = ensureFolder(wanted);
    if (folder == juce::File() || !platform::canWriteInto(folder))
    {
        tellSnapshotFailure(folder == juce::File() ? "the folder " + wanted.getFullPathName() + " could not be made"
                                                   : "the folder " + wanted.getFullPathName() + " is read-only");
        return false;
    }
    const auto stem = mDocument.fileStem();
    const auto snapshot = snapshotFileFor(folder, stem, mRunId);
    // The save may end after this controller is gone. The weak pointer then no longer locks, and
    // the result is dropped without touching the controller.
    const std::weak_ptr<AutosaveController*> self = mSelf;
    const auto started = mDocument.beginSave(
        snapshot, false,
        [self, snapshot](const LoadResult& result)
        {
            if (const auto live = self.lock())
                (*live)->snapshotWritten(snapshot, result);
        },
        true);
    // Nothing has changed hands yet, so the earlier snapshot stays held.
    if (!started.ok)
        return false;
    // The new snapshot is held from the start of its write; snapshotWritten() takes that back if
    // the write fails and leaves no file. In most runs old and new have the same name and the file
    // is simply replaced; they differ after a new stem or a recovered snapshot.
    const auto old = mCurrentSnapshot;
    mCurrentSnapshot = snapshot;
    mLastStem = stem;
    writeOwnerFile(snapshot, mDocument.getFile());
    if (old != juce::File() && !sameFile(old, snapshot))
    {
        deleteOwnerFile(old);
        deleteSnapshotIfUnused(old);
    }
    return true;
}

juce::File AutosaveController::setSnapshotAside(const juce::File& snapshot)
{
    deleteOwnerFile(snapshot);
    // The suffix goes after ".ovra", so the "*.ovra" listing no longer matches the file.
    const auto aside = snapshot.getSiblingFile(snapshot.getFileName() + ".unreadable").getNonexistentSibling(false);
    if (snapshot.moveFileTo(aside))
        return aside;
    // Left in place under its old name, it would be offered for recovery again.
    snapshot.deleteFile();
    return {};
}

void AutosaveController::snapshotWritten(const juce::File& snapshot, const LoadResult& result)
{
    if (result.ok)
    {
        // A written snapshot arms the message again, so the next failure is told.
        mFailureTold = false;
        return;
    }
    // An owner file without its snapshot would claim protection that is not there.
    if (!snapshot.existsAsFile())
    {
        deleteOwnerFile(snapshot);
        if (sameFile(mCurrentSnapshot, snapshot))
            mCurrentSnapshot = juce::File();
    }
    platform::logLine("Autosave", "the snapshot " + snapshot.getFullPathName() + " was not written: " + result.error);
    tellSnapshotFailure(result.error);
}

void AutosaveController::tellSnapshotFailure(const juce::String& reason)
{
    if (mFailureTold)
        return;
    // Set before the callback runs, so a failure reported from within it is not told a second
    // time.
    mFailureTold = true;
    platform::logLine("Autosave", "no snapshot: " + reason);
    if (onSnapshotFailed)
        onSnapshotFailed(reason);
}

bool AutosaveController::snapshotNow()
{
    if (!static_cast<bool>(mSettings.get(ids::autosaveEnabled)) || !mDocument.isDirty())
        return true;
    if (mDocument.isSaving() || mDocument.isAutosaving() || mDocument.exportHoldsDocument() || mDocument.isLoading())
        return false;
    // A failed start still answers true. False asks the caller to try again, and a folder that
    // cannot be written would hold up the quit without end.
    if (!startSnapshot())
        platform::logLine("Autosave", "the snapshot could not be started");
    return true;
}

std::optional<RecoverableSnapshot> AutosaveController::recoverableSnapshots() const
{
    if (mDocument.isDirty())
        return std::nullopt;
    return findRecoverableSnapshots(autosaveFolder(), projectsFolder());
}

void AutosaveController::adoptRecoveredSnapshot(const juce::File& snapshot)
{
    // The adopted file keeps the name it was found under. If this run's own name differs,
    // startSnapshot() lets the adopted one go once a save under the new name has begun.
    mCurrentSnapshot = snapshot;
    mLastStem = mDocument.fileStem();
    writeOwnerFile(snapshot, mDocument.getFile());
}

void AutosaveController::documentStateChanged()
{
    const auto stem = mDocument.fileStem();
    if (mLastStem.isNotEmpty() && mLastStem != stem)
    {
        // Rebuilt from the last stem, because the document already has its new name. The held
        // snapshot is forgotten only if it is that file; an adopted one of another run stays held.
        const auto old = snapshotFileFor(autosaveFolder(), mLastStem, mRunId);
        if (sameFile(mCurrentSnapshot, old))
            mCurrentSnapshot = juce::File();
        deleteOwnerFile(old);
        deleteSnapshotIfUnused(old);
    }
    mLastStem = stem;
}

void AutosaveController::saveFinished(const LoadResult& result)
{
    // After a failed save the snapshot is still the only copy of the changes, so it stays.
    if (result.ok)
        dropSnapshots();
}

void AutosaveController::changesDiscarded()
{
    dropSnapshots();
}

void AutosaveController::dropSnapshots()
{
    const auto old = mCurrentSnapshot;
    // The name this run would use now can differ from the held file, as after a recovery, so both
    // are removed.
    const auto expected = snapshotFileFor(autosaveFolder(), mDocument.fileStem(), mRunId);
    mCurrentSnapshot = juce::File();
    deleteOwnerFile(old);
    deleteOwnerFile(expected);
    if (old != juce::File())
        deleteSnapshotIfUnused(old);
    deleteSnapshotIfUnused(expected);
    mLastStem = mDocument.fileStem();
}

juce::File AutosaveController::snapshotFileFor(const juce::File& folder, const juce::String& stem,
                                               const juce::String& runId)
{
    // Untitled stems get no run id. Others do, so that two runs with projects of the same name,
    // say "song", write to different snapshots.
    if (stem.startsWith("untitled-") || runId.isEmpty())
        return folder.getChildFile(stem + ".ovra");
    return folder.getChildFile(stem + "--" + runId + ".ovra");
}

juce::File AutosaveController::ownerFileFor(const juce::File& snapshot)
{
    return snapshot.getSiblingFile(snapshot.getFileName() + ".owner");
}

void AutosaveController::writeOwnerFile(const juce::File& snapshot, const juce::File& projectFile)
{
    if (snapshot == juce::File())
        return;
    // The heartbeat comes from the system clock and not from mClock, because isSnapshotInUse()
    // measures its age by the system clock.
    auto text = "pid=" + juce::String(static_cast<int>(::getpid())) + "\r\nheartbeat="
                + juce::String(juce::Time::currentTimeMillis()) + "\r\n";
    if (projectFile != juce::File())
        text << "project=" << projectFile.getFullPathName() << "\r\n";
    replaceFileContent(ownerFileFor(snapshot), text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void AutosaveController::deleteOwnerFile(const juce::File& snapshot)
{
    if (snapshot == juce::File())
        return;
    const auto owner = ownerFileFor(snapshot);
    if (owner.existsAsFile())
        owner.deleteFile();
}

void AutosaveController::deleteSnapshotIfUnused(const juce::File& snapshot)
{
    // The owner file goes only after the snapshot itself: a snapshot that stays keeps the line
    // naming its project.
    if (snapshot.existsAsFile() && !isSnapshotInUse(snapshot) && snapshot.deleteFile())
        deleteOwnerFile(snapshot);
}

SnapshotOwner AutosaveController::readOwnerFile(const juce::File& snapshot)
{
    const auto file = ownerFileFor(snapshot);
    // A missing, oversized or unreadable file gives the empty owner, whose pid 0 holds nothing.
    if (!file.existsAsFile() || file.getSize() > 65536)
        return {};
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        return {};
    return parseOwnerBytes(bytes.getData(), bytes.getSize());
}

SnapshotOwner AutosaveController::parseOwnerBytes(const void* data, size_t size)
{
    // Whatever process wrote the file last: bytes that are not text name no owner.
    const auto text = platform::utf8TextFromBytes(data, size);
    return text.has_value() ? parseOwnerText(*text) : SnapshotOwner{};
}

SnapshotOwner AutosaveController::parseOwnerText(const juce::String& text)
{
    SnapshotOwner owner;
    juce::StringArray lines;
    lines.addLines(text);
    for (const auto& line : lines)
    {
        // The offsets are the lengths of the keys: "pid=12" is cut at 4 and gives 12. A value that
        // is no number gives 0.
        if (line.startsWith("pid="))
            owner.pid = std::atoi(line.substring(4).toRawUTF8());
        else if (line.startsWith("heartbeat="))
            owner.heartbeat = std::atoll(line.substring(10).toRawUTF8());
        else if (line.startsWith("project="))
            owner.projectPath = line.substring(8);
    }
    return owner;
}

bool AutosaveController::isSnapshotInUse(const juce::File& snapshot)
{
    if (snapshot == juce::File())
        return false;
    {
        // Controllers of this process are asked first, since they hold a snapshot even when its
        // owner file is missing.
        const std::lock_guard lock(liveMutex());
        for (const auto* controller : liveControllers())
            if (sameFile(controller->mCurrentSnapshot, snapshot))
                return true;
    }
    const auto owner = readOwnerFile(snapshot);
    if (!processExists(owner.pid))
        return false;
    // A running process without a usable heartbeat is taken as the holder, which errs towards
    // keeping the file.
    return owner.heartbeat < 1 || juce::Time::currentTimeMillis() - owner.heartbeat <= heartbeatLifetimeMs;
}

juce::String AutosaveController::parseSnapshotName(const juce::File& snapshot)
{
    const auto name = snapshot.getFileNameWithoutExtension();
    // Searches from the end because a stem may itself contain "--": "my--song--" plus 32 hex
    // digits gives "my--song". Any other ending is taken as part of the name.
    const auto at = name.lastIndexOf("--");
    if (at > 0)
    {
        const auto suffix = name.substring(at + 2);
        if (suffix.length() == 32 && suffix.containsOnly("0123456789abcdef"))
            return name.substring(0, at);
    }
    return name;
}

std::optional<RecoverableSnapshot> AutosaveController::findRecoverableSnapshots(const juce::File& folder,
                                                                                 const juce::File& projectsFolder)
{
    (void)projectsFolder; // the project a named snapshot belongs to comes from its owner file
    if (!folder.isDirectory())
        return std::nullopt;
    // Newest first, so the first snapshot that passes is the one returned.
    for (const auto& file : snapshotsNewestFirst(folder))
    {
        // Staging files, and those an earlier version's killed autosave left: never snapshots.
        if (isStagingTempFile(file.getFileName()) || isLegacyStagingName(file.getFileName()) || isSnapshotInUse(file))
            continue;
        const auto name = parseSnapshotName(file);
        if (isUntitledName(name + ".ovra"))
            return RecoverableSnapshot{file, true, {}, "Untitled"};

        // Never guess the project from the name: a project saved elsewhere under the same
        // name would be overwritten by the recovered document's next save.
        const auto path = readOwnerFile(file).projectPath;
        const bool usable = juce::File::isAbsolutePath(path) && path.endsWith(".ovra")
                            && !isStagingTempFile(juce::File(path).getFileName());
        const auto project = usable ? juce::File(path) : juce::File();
        // Without a usable or existing project the snapshot is offered anyway. Otherwise the
        // project must be strictly older: with a snapshot at 5000 ms, a project at 4999 is behind
        // it and one at 5000 is not.
        if (project == juce::File() || !project.existsAsFile() || modifiedMs(project) < std::max<juce::int64>(0, modifiedMs(file)))
            return RecoverableSnapshot{file, false, project, name};
    }
    return std::nullopt;
}

int AutosaveController::pruneStaleSnapshots(const juce::File& folder, double maxAgeSeconds)
{
    if (!folder.isDirectory())
        return 0;
    juce::Array<juce::File> untitled;
    for (const auto& file : snapshotsNewestFirst(folder))
        if (isUntitledName(parseSnapshotName(file) + ".ovra"))
            untitled.add(file);
    const auto limit = juce::Time::currentTimeMillis() - static_cast<juce::int64>(maxAgeSeconds * 1000.0);
    int deleted = 0;
    // Starts at 1: index 0 is the newest untitled snapshot and is kept whatever its age. Snapshots
    // of named projects are not in this list.
    for (int i = 1; i < untitled.size(); ++i)
    {
        const auto& file = untitled.getReference(i);
        if (isSnapshotInUse(file))
            continue;
        const auto modified = modifiedMs(file);
        // A time of 0 or less means the file's time could not be read, and counts as stale.
        if ((modified <= 0 || modified < limit) && file.deleteFile())
        {
            deleteOwnerFile(file);
            ++deleted;
        }
    }
    return deleted;
}
} // namespace ovra::project
