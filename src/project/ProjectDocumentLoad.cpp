#include "project/ProjectDocument.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "platform/StoredPath.h"
#include "processor/settings/SettingsStore.h"
#include "project/ContainerReader.h"
#include "project/DamagedProjectText.h"
#include "project/ProjectBundle.h"
#include "project/FileNames.h"
#include "project/IProjectProcessor.h"
#include "project/ProjectFolders.h"

#include <exception>
#include <utility>

namespace ovra::project
{
// Reads a project file into a bundle of its own on the document's pool thread and posts
// the outcome back to the message thread.
class ProjectDocument::LoadJob final : public juce::ThreadPoolJob
{
public:
    LoadJob(const juce::File& file, OpenAccess access, ProjectDocument& document)
        : juce::ThreadPoolJob("ovra project load")
        , mFile(file)
        , mAccess(access)
        , mDocument(&document)
        , mDone(&document.mLoadDone)
        , mTotal(&document.mLoadTotal)
    {
    }

    JobStatus runJob() override
    {
        auto bundle = std::make_shared<ProjectBundle>();
        auto* done = mDone;
        auto* total = mTotal;
        const ReadProgress progress = [done, total](int itemsDone, int itemsTotal) {
            done->store(itemsDone, std::memory_order_relaxed);
            total->store(itemsTotal, std::memory_order_relaxed);
        };
        // The file as it is read: a later save compares the file with it.
        const auto print = FileFingerprint::of(mFile);
        LoadResult result;
        bool needsNewerReader = false;
        readContainerFile(result, mFile, *bundle, nullptr, progress, &needsNewerReader);
        if (!result.ok)
            result.error = readFailureText(mFile, result.error);
        if (needsNewerReader)
            result.error << newerFormatAdvice();

        auto document = mDocument;
        const auto file = mFile;
        const auto access = mAccess;
        if (result.ok)
            juce::MessageManager::callAsync([document, bundle, file, access, print] {
                if (auto* d = document.get())
                {
                    d->mLoading = false;
                    d->applyLoadedBundle(*bundle, file, access, print);
                }
            });
        else
            juce::MessageManager::callAsync([document, result] {
                if (auto* d = document.get())
                {
                    d->mLoading = false;
                    d->notifyLoadFinished(result);
                    d->notifyDocumentStateChanged();
                }
            });
        return jobHasFinished;
    }

private:
    juce::File mFile;
    OpenAccess mAccess;
    juce::WeakReference<ProjectDocument> mDocument;
    std::atomic<int>* mDone;
    std::atomic<int>* mTotal;
};

LoadResult ProjectDocument::loadRefusal(bool userSaveOnly) const
{
    if (mExporting)
        return LoadResult::failure("Export in progress");
    if (mSaving[0] || (!userSaveOnly && mSaving[1]))
        return LoadResult::failure("A save is in progress");
    if (mLoading)
        return LoadResult::failure("A load is in progress");
    return LoadResult::success();
}

ProjectDocument::LoadScope ProjectDocument::beginApply(ProjectBundle& bundle, ProjectSerializer::ReadReport* report,
                                                      bool notifyHost)
{
    LoadScope scope{this, mDirty, true, LoadResult::success()};
    ++mInternalEditDepth;
    ++mApplyDepth;
    scope.result = ProjectSerializer::read(bundle, mProcessor, report, notifyHost);
    if (!scope.result.ok)
        scope.applied = false;
    return scope;
}

LoadResult ProjectDocument::applyHostBundle(
    ProjectBundle& bundle, bool notifyHost,
    const std::function<void(const LoadResult&, const ProjectSerializer::ReadReport&)>& afterRead)
{
    ProjectSerializer::ReadReport report;
    // The mark is the state's, not the project's: it never reaches the live tree.
    const bool untouched =
        bundle.state.isValid() && static_cast<bool>(bundle.state.getProperty(untouchedProjectMark(), false));
    if (bundle.state.isValid())
        bundle.state.removeProperty(untouchedProjectMark(), nullptr);
    LoadScope scope{this, mDirty, true, LoadResult::success()};
    ++mInternalEditDepth;
    ++mApplyDepth;
    // A host's chunk is outside bytes: whatever the read throws ends the load as a failure.
    try
    {
        scope.result = ProjectSerializer::read(bundle, mProcessor, &report, notifyHost);
    }
    catch (const std::exception& e)
    {
        scope.result = LoadResult::failure("The project could not be read: " + juce::String::fromUTF8(e.what()));
    }
    catch (...)
    {
        scope.result = LoadResult::failure("The project could not be read");
    }
    scope.applied = scope.result.ok;
    if (scope.applied)
    {
        mReadReport = report;
        // The project lives in the host's session only: replacing it loses it unless it is saved.
        mKeptByNoFile = !untouched;
    }
    if (afterRead)
        afterRead(scope.result, report);
    const auto result = scope.result;
    finishLoad(scope);
    return result;
}

void ProjectDocument::finishLoad(LoadScope& scope)
{
    --mApplyDepth;
    mStateChunkCache.noteLoadFinished();
    mHostStateReuse = false;
    --mInternalEditDepth;
    // Notices still owed by an earlier project's kit are not this project's to swallow.
    mQuietAssignmentNotices = 0;
    if (scope.applied)
    {
        // The kit a first start asks for belongs to the empty project it started with: a
        // project applied before the kit's turn (one opened from the command line, a
        // recovered snapshot, a host's state) keeps its empty pads empty.
        mProcessor.cancelPendingStockKitLoad();
        mDirty = false;
        if (scope.wasDirty)
            notifyDocumentStateChanged();
    }
    else if (!mDirty)
    {
        mDirty = true;
        ++mChangeCounter;
        notifyDocumentStateChanged();
    }
    notifyLoadFinished(scope.result);
}

void ProjectDocument::adoptLoadedFile(const juce::File& file, OpenAccess access, const FileFingerprint& print)
{
    bool copy = isIncomingCopy(file) || (access == OpenAccess::copy && file != juce::File());
    if (!copy && file != juce::File())
        if (const auto holder = mLock->acquire(file, access == OpenAccess::takeOver))
        {
            // Two documents saving one file would overwrite each other's work without a word.
            copy = true;
            mOpenNotice = "\"" + file.getFileNameWithoutExtension() + "\" is open in another copy of Ovra (" +
                          holder->describe() + "): this is a copy of it, and saving asks for a name.";
        }
    if (copy)
    {
        holdFile({}, false, {});
        mUntitledName = makeUntitledName();
        if (!isIncomingCopy(file))
            mCopiedFrom = file;
    }
    else
    {
        holdFile(file, false, print.known ? print : FileFingerprint::of(file));
        // A project kept outside the projects folder has its killed saves' staging files beside
        // it: they go when it is opened.
        deleteStaleTempFiles(file.getParentDirectory(), 600.0);
    }

    auto metadata = mProcessor.getProjectState().getChildWithName(ids::metadata);
    if (file.getFullPathName().isNotEmpty() && metadata.isValid() && metadata.getProperty(ids::name).toString().isEmpty())
    {
        ++mInternalEditDepth;
        metadata.setProperty(ids::name, sanitiseFileName(file.getFileNameWithoutExtension()), nullptr);
        --mInternalEditDepth;
    }
    mRecordedModifiedAt = metadata.isValid() ? metadata.getProperty(ids::modifiedAt).toString() : juce::String();
    mDirty = false;
    rememberProjectToReopen(mFile);
    notifyDocumentStateChanged();
}

void ProjectDocument::holdFile(const juce::File& file, bool takeOver, const FileFingerprint& print)
{
    // Whatever the document holds from here on, a file keeps it (its own, or the one it copies).
    mKeptByNoFile = false;
    mFile = file;
    mCopiedFrom = juce::File();
    mFileFingerprint = file == juce::File() ? FileFingerprint{} : print;
    if (file == juce::File())
        mLock->release();
    else
        mLock->acquire(file, takeOver); // a live holder keeps it: this document's saves ask
}

std::optional<ProjectLockHolder> ProjectDocument::otherHolderOf(const juce::File& file) const
{
    return mLock->otherHolder(file);
}

juce::String ProjectDocument::takeOpenNotice()
{
    return std::exchange(mOpenNotice, {});
}

void ProjectDocument::applyLoadedBundle(ProjectBundle& bundle, const juce::File& file, OpenAccess access,
                                        const FileFingerprint& print)
{
    auto scope = beginApply(bundle, &mReadReport);
    if (scope.applied)
    {
        finishLoad(scope);
        adoptLoadedFile(file, access, print);
    }
    else
    {
        notifyDocumentStateChanged();
        finishLoad(scope);
    }
}

LoadResult ProjectDocument::open(const juce::File& file, OpenAccess access)
{
    if (auto refusal = loadRefusal(false); !refusal.ok)
        return refusal;
    mLoading = true;
    mLoadDone.store(0, std::memory_order_relaxed);
    mLoadTotal.store(0, std::memory_order_relaxed);
    notifyDocumentStateChanged();
    mPool->addJob(new LoadJob(file, access, *this), true);
    return LoadResult::success();
}

LoadResult ProjectDocument::readAndApplyNow(const juce::File& file)
{
    if (auto refusal = loadRefusal(false); !refusal.ok)
        return refusal;
    ProjectBundle bundle;
    LoadResult read;
    bool needsNewerReader = false;
    readContainerFile(read, file, bundle, nullptr, {}, &needsNewerReader);
    if (!read.ok)
        read.error = readFailureText(file, read.error);
    if (needsNewerReader)
        read.error << newerFormatAdvice();
    if (!read.ok)
        return read;
    auto scope = beginApply(bundle, &mReadReport);
    finishLoad(scope);
    return scope.applied ? LoadResult::success() : scope.result;
}

LoadResult ProjectDocument::openNow(const juce::File& file, OpenAccess access)
{
    const auto print = FileFingerprint::of(file);
    auto result = readAndApplyNow(file);
    if (result.ok)
        adoptLoadedFile(file, access, print);
    return result;
}

LoadResult ProjectDocument::newProject(bool loadStockKit)
{
    if (auto refusal = loadRefusal(true); !refusal.ok)
        return refusal;
    ProjectBundle bundle;
    bundle.state = juce::ValueTree(ids::projectState);
    auto scope = beginApply(bundle, &mReadReport);
    scope.applied = true;
    scope.result = LoadResult::success();
    finishLoad(scope);

    holdFile({}, false, {});
    mRecordedModifiedAt = {};
    mDirty = false;
    mUntitledName = makeUntitledName();

    if (mProcessor.holdsProjectSettings())
    {
        mProcessor.setHoldsProjectSettings(false);
        ++mInternalEditDepth;
        auto& root = mProcessor.getProjectState();
        root.removeChild(root.getChildWithName(ids::settings), nullptr);
        --mInternalEditDepth;
    }
    notifyDocumentStateChanged();

    if (loadStockKit && static_cast<bool>(mProcessor.getSettingsStore().get(ids::loadStockSamplesOnStartup)))
    {
        // The kit is not an edit: neither its load nor the sample-assignment notices it posts
        // to the message thread (one per pad it fills) mark the project modified.
        ++mInternalEditDepth;
        mQuietAssignmentNotices += mProcessor.getEngine().loadStockSamples();
        --mInternalEditDepth;
    }
    if (mProcessor.isStandaloneApplication())
        mProcessor.getSettingsStore().set(ids::lastOpenedProject, juce::String());
    return LoadResult::success();
}

LoadResult ProjectDocument::recoverSnapshot(const juce::File& snapshot, const juce::File& projectFile)
{
    if (auto result = readAndApplyNow(snapshot); !result.ok)
        return result;
    // What the project file holds now is what a save of the recovered work replaces.
    holdFile(projectFile, false, FileFingerprint::of(projectFile));
    const auto metadata = mProcessor.getProjectState().getChildWithName(ids::metadata);
    mRecordedModifiedAt = metadata.isValid() ? metadata.getProperty(ids::modifiedAt).toString() : juce::String();
    countChange();
    notifyDocumentStateChanged();
    return LoadResult::success();
}

const juce::Identifier& ProjectDocument::untouchedProjectMark()
{
    static const juce::Identifier mark("untouchedProject");
    return mark;
}

juce::File lastProjectToReopen(SettingsStore& settings, juce::File* gone)
{
    if (!static_cast<bool>(settings.get(ids::reopenLastProjectOnLaunch)))
        return {};
    const auto path = settings.get(ids::lastOpenedProject).toString();
    if (path.isEmpty())
        return {};
    // Kept in the one form of stored paths: a project in a folder of any name comes back.
    const auto file = juce::File::isAbsolutePath(path) || path.startsWith(platform::storedPathPrefix)
                          ? platform::fileOfStoredPath(path).file
                          : juce::File();
    if (!file.existsAsFile())
    {
        settings.set(ids::lastOpenedProject, juce::String());
        if (gone != nullptr)
            *gone = file;
        return {};
    }
    return file;
}
} // namespace ovra::project
