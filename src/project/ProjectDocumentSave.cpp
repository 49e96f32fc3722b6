/*
 * Saves a project in two halves: the calling thread captures the state into a bundle, and a pool
 * job writes that bundle to disk while editing goes on. A normal save runs from saveTo or saveAs
 * through saveToThen, beginSave and launchSaveJob to SaveJob, whose posted callback enters
 * finishSave and then the completion built in saveToThen. saveCopyAs joins at launchSaveJob with a
 * bundle of its own. The mSaving flags hold the document to one save at a time, and success
 * returned by a starting method means only that the job was queued.
 */
#include "project/ProjectDocument.h"

#include "model/Identifiers.h"
#include "project/ContainerWriter.h"
#include "project/FileNames.h"
#include "project/IProjectProcessor.h"
#include "project/ProjectFolders.h"
#include "project/WritesInFlight.h"

#include <utility>

namespace ovra::project
{
namespace
{
// Local time in ISO 8601 form with dividers and UTC offset, as kept in the metadata's modifiedAt.
juce::String nowStamp()
{
    return juce::Time::getCurrentTime().toISO8601(true);
}
} // namespace

// Writes a captured bundle into the target on the document's pool thread and posts the
// outcome back to the message thread.
class ProjectDocument::SaveJob final : public juce::ThreadPoolJob
{
public:
    SaveJob(std::unique_ptr<ProjectBundle> bundle, const juce::File& target, std::atomic<float>* progress,
            const juce::String& stamp, ProjectDocument& document, SaveCompletion completion, bool isAutosave)
        : juce::ThreadPoolJob("ovra project save")
        , mBundle(std::move(bundle))
        , mTarget(target)
        , mProgress(progress)
        , mStamp(stamp)
        , mDocument(&document)
        , mCompletion(std::move(completion))
        , mIsAutosave(isAutosave)
    {
    }

    JobStatus runJob() override
    {
        ContainerWriteResult written;
        {
            // Noted for as long as it writes: a save killed half-way leaves its staging file in a
            // folder that may be named nowhere else (a Save As into a new folder), which the next
            // start sweeps by this note.
            const WriteInFlight noted(mTarget, WriteKind::project);
            written = writeContainerToFile(*mBundle, mTarget, mProgress, this, true);
        }
        // Freed before the result is posted, so that a save started on its arrival does not have
        // two bundles of pad audio in memory.
        mBundle.reset();
        const LoadResult result{written.ok, written.error};
        // The file as this save left it: the next save compares the file with it.
        const auto print = written.ok && !mIsAutosave ? FileFingerprint::of(mTarget) : FileFingerprint{};
        // Everything the callback needs is copied into it, because the pool may delete this job
        // before the message thread gets to it. The document can be gone by then too, hence the
        // weak reference and the check.
        juce::MessageManager::callAsync([document = mDocument, result, completion = mCompletion,
                                         stamp = mStamp, isAutosave = mIsAutosave, print] {
            if (auto* d = document.get())
            {
                // Set before finishSave, whose completion takes the fingerprint out of
                // mLastWritten. A failed save or an autosave stores an empty one.
                d->mLastWritten = print;
                d->finishSave(result, stamp, completion, isAutosave);
            }
        });
        return jobHasFinished;
    }

private:
    std::unique_ptr<ProjectBundle> mBundle;
    juce::File mTarget;
    // Points into the document and is handed to the writer on the pool thread, so the document
    // must outlive the write; the weak reference below covers only the posted callback.
    std::atomic<float>* mProgress;
    juce::String mStamp;
    juce::WeakReference<ProjectDocument> mDocument;
    SaveCompletion mCompletion;
    bool mIsAutosave;
};

LoadResult ProjectDocument::saveRefusal() const
{
    if (exportHoldsDocument())
        return LoadResult::failure("Export in progress");
    // Slot 0 is a normal save or a copy, slot 1 an autosave. Either one blocks both kinds.
    if (mSaving[0] || mSaving[1])
        return LoadResult::failure("A save is already in progress");
    if (mLoading)
        return LoadResult::failure("A load is in progress");
    return LoadResult::success();
}

void ProjectDocument::sweepStaleTempsOnce()
{
    if (!mStaleTempSwept)
    {
        mStaleTempSwept = true;
        deleteStaleTempFiles(projectsFolder(), 600.0);
    }
}

// Switches the embedded settings on for a save and notes how to take that back. The dirty flag is
// read before markExternalEdit and the counter after it, so settleSettingsMark can tell this edit
// from later ones. When the project already holds its settings no mark is made.
void ProjectDocument::embedSettingsForSave()
{
    if (mProcessor.holdsProjectSettings())
        return;
    const bool wasDirty = mDirty;
    mProcessor.setHoldsProjectSettings(true);
    markExternalEdit();
    mSettingsMark = {true, wasDirty, mChangeCounter};
    notifyDocumentStateChanged();
}

// Uses up the mark whatever the outcome. Say a clean project was marked at counter 7 and the save
// fails: still at 7, the settings flag goes off and the project is clean again; at 8 something was
// edited since, so flag and dirty state stay.
void ProjectDocument::settleSettingsMark(bool saved)
{
    if (!std::exchange(mSettingsMark.pending, false) || saved)
        return;
    if (mChangeCounter != mSettingsMark.counter || !mProcessor.holdsProjectSettings())
        return;
    mProcessor.setHoldsProjectSettings(false);
    if (!mSettingsMark.wasDirty && mDirty)
    {
        mDirty = false;
        notifyDocumentStateChanged();
    }
}

void ProjectDocument::setProjectName(const juce::String& name)
{
    auto metadata = mProcessor.getProjectState().getChildWithName(ids::metadata);
    if (!metadata.isValid())
        return;
    // The raised depth marks the change as the document's own, and the null undo manager keeps it
    // out of the undo history.
    ++mInternalEditDepth;
    metadata.setProperty(ids::name, name, nullptr);
    --mInternalEditDepth;
}

// The stamp goes into the live metadata before the capture, so that the bundle carries it. Without
// stampModifiedAt it stays empty, and finishSave then leaves mRecordedModifiedAt as it was. The
// completion runs only when this returns success.
LoadResult ProjectDocument::beginSave(const juce::File& target, bool stampModifiedAt, SaveCompletion completion,
                                      bool isAutosave)
{
    if (auto refusal = saveRefusal(); !refusal.ok)
        return refusal;
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file");
    sweepStaleTempsOnce();
    // What a killed save into this folder left behind goes before this save stages its own.
    if (target.getParentDirectory() != projectsFolder())
        deleteStaleTempFiles(target.getParentDirectory(), 600.0);

    juce::String stamp;
    ++mInternalEditDepth;
    if (stampModifiedAt)
    {
        stamp = nowStamp();
        auto metadata = mProcessor.getProjectState().getChildWithName(ids::metadata);
        if (metadata.isValid())
            metadata.setProperty(ids::modifiedAt, stamp, nullptr);
    }
    auto bundle = std::make_unique<ProjectBundle>(ProjectSerializer::capture(mProcessor));
    --mInternalEditDepth;

    // Done before the job is queued, so that the pool thread works on the bundle's own audio.
    bundle->copyPadAudio();
    return launchSaveJob(std::move(bundle), target, stamp, std::move(completion), isAutosave);
}

LoadResult ProjectDocument::launchSaveJob(std::unique_ptr<ProjectBundle> bundle, const juce::File& target,
                                          const juce::String& stamp, SaveCompletion completion, bool isAutosave)
{
    auto* job = new SaveJob(std::move(bundle), target, &mSaveProgress, stamp, *this, std::move(completion),
                            isAutosave);
    mSaveProgress.store(0.0f, std::memory_order_relaxed);
    // Raised before the listeners are called, so that one which tries to save from saveStarted is
    // refused. An autosave starts without telling them.
    mSaving[isAutosave ? 1 : 0] = true;
    if (!isAutosave)
    {
        callListeners([](Listener& l) { l.saveStarted(); });
        notifyDocumentStateChanged();
    }
    // The second argument gives the job to the pool, which deletes it when it ends; it must not be
    // touched after this.
    mPool->addJob(job, true);
    return LoadResult::success();
}

// The flag drops before the completion runs, so that a completion may start another save. The
// state change is announced after it, so that listeners see the file and dirty flag it settled.
void ProjectDocument::finishSave(const LoadResult& result, const juce::String& stamp,
                                 const SaveCompletion& completion, bool isAutosave)
{
    mSaving[isAutosave ? 1 : 0] = false;
    if (result.ok && stamp.isNotEmpty())
        mRecordedModifiedAt = stamp;
    if (completion)
        completion(result);
    if (!isAutosave)
        notifyDocumentStateChanged();
}

// The lock is asked first, so a file that is both open elsewhere and changed is reported as open
// elsewhere. The fingerprint describes the document's own file, so no other target is compared
// with it.
ProjectDocument::SaveConflict ProjectDocument::saveConflictFor(const juce::File& target) const
{
    if (target.getFullPathName().isEmpty())
        return {};
    if (const auto holder = mLock->otherHolder(target))
        return {SaveConflict::Kind::openElsewhere,
                "\"" + target.getFileName() + "\" is open in another copy of Ovra (" + holder->describe() + ")."};
    if (mFile != juce::File() && target == mFile && changedSince(mFileFingerprint, target))
        return {SaveConflict::Kind::changedOnDisk,
                "\"" + target.getFileName() + "\" was changed by another program since it was opened or saved here."};
    return {};
}

LoadResult ProjectDocument::saveTo(const juce::File& target, Overwrite overwrite)
{
    if (auto refusal = saveRefusal(); !refusal.ok)
        return refusal;
    if (overwrite == Overwrite::ask)
        if (const auto conflict = saveConflictFor(target))
            return LoadResult::failure(conflict.text);
    auto result = saveToThen(target, overwrite, {});
    // A save that did not start never runs its completion, so the mark is settled here instead.
    if (!result.ok)
        settleSettingsMark(false);
    return result;
}

LoadResult ProjectDocument::saveToThen(const juce::File& target, Overwrite overwrite,
                                       std::function<void()> undoOnFailure)
{
    // Edits can arrive while the job writes. With 12 here and 13 at completion, the file lacks the
    // last edit and the document stays dirty; with 12 both times it becomes clean.
    const auto counterAtStart = mChangeCounter;
    juce::WeakReference<ProjectDocument> self(this);
    return beginSave(
        target, true,
        [self, counterAtStart, target, overwrite, undoOnFailure = std::move(undoOnFailure)](const LoadResult& result) {
            auto* d = self.get();
            if (d == nullptr)
                return;
            if (!result.ok && undoOnFailure)
                undoOnFailure();
            d->settleSettingsMark(result.ok);
            if (result.ok)
            {
                if (d->mChangeCounter == counterAtStart)
                    d->mDirty = false;
                // The document holds what it wrote; an overwrite the user chose takes the file over.
                if (d->mFile == target)
                    d->holdFile(target, overwrite == Overwrite::confirmed, std::exchange(d->mLastWritten, {}));
                d->rememberProjectToReopen(d->mFile);
            }
            d->callListeners([&result](Listener& l) { l.saveFinished(result); });
        },
        false);
}

// The new name and file are the document's only once the file is written: a write that fails
// (a read-only folder, a full disk) gives the project back its old name and file, so that the
// next save asks again and nothing names a file that does not exist.
LoadResult ProjectDocument::saveAs(const juce::File& target, const juce::String& name, Overwrite overwrite)
{
    // All refusals come before the first change, so an early return leaves name and file
    // untouched.
    if (auto refusal = saveRefusal(); !refusal.ok)
        return refusal;
    const auto cleanName = sanitiseFileName(name);
    if (cleanName.isEmpty())
        return LoadResult::failure("Name required");
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file");
    if (overwrite == Overwrite::ask)
        if (const auto conflict = saveConflictFor(target))
            return LoadResult::failure(conflict.text);

    const auto oldFile = mFile;
    const auto oldName = projectName();
    // Set before the capture in beginSave, so that the written file carries the new name.
    setProjectName(cleanName);
    mFile = target;

    juce::WeakReference<ProjectDocument> self(this);
    // Takes back only what still stands: a name or file changed again while the job ran is kept.
    const auto undo = [self, oldFile, oldName, target, cleanName]
    {
        auto* d = self.get();
        if (d == nullptr)
            return;
        if (d->projectName() == cleanName)
            d->setProjectName(oldName);
        if (d->mFile == target)
            d->mFile = oldFile;
    };
    // The undo runs at most once: from the completion when the write fails, or below when nothing
    // was started and the completion was dropped.
    auto result = saveToThen(target, overwrite, undo);
    if (!result.ok)
    {
        undo();
        settleSettingsMark(false);
    }
    return result;
}

// The document keeps its own file, name and dirty flag. An existing target that nobody holds open
// is not refused here.
LoadResult ProjectDocument::saveCopyAs(const juce::File& target)
{
    if (auto refusal = saveRefusal(); !refusal.ok)
        return refusal;
    if (target.getFullPathName().isEmpty())
        return LoadResult::failure("No file");
    // File names are compared as the platform compares them (letter case counts here).
    if (mFile != juce::File() && target == mFile)
        return LoadResult::failure("Choose a new name");
    const auto copyName = sanitiseFileName(target.getFileNameWithoutExtension());
    if (copyName.isEmpty())
        return LoadResult::failure("Name required");
    // A copy never replaces a project another document holds open.
    if (const auto conflict = saveConflictFor(target); conflict.kind == SaveConflict::Kind::openElsewhere)
        return LoadResult::failure(conflict.text);
    sweepStaleTempsOnce();

    auto bundle = std::make_unique<ProjectBundle>(captureQuietly());
    const auto stamp = nowStamp();
    if (bundle->state.isValid())
    {
        // A ValueTree refers to shared data, so without a copy the new name and stamp could end up
        // in the live project.
        bundle->state = bundle->state.createCopy();
        auto metadata = bundle->state.getChildWithName(ids::metadata);
        if (metadata.isValid())
        {
            metadata.setProperty(ids::name, copyName, nullptr);
            metadata.setProperty(ids::modifiedAt, stamp, nullptr);
        }
    }
    bundle->name = copyName;
    bundle->modifiedAt = stamp;
    bundle->copyPadAudio();

    juce::WeakReference<ProjectDocument> self(this);
    // The empty stamp keeps finishSave from recording the copy's time as the document's own.
    return launchSaveJob(
        std::move(bundle), target, {},
        [self](const LoadResult& result) {
            if (auto* d = self.get())
                d->callListeners([&result](Listener& l) { l.saveFinished(result); });
        },
        false);
}
} // namespace ovra::project
