// The reconcile pass: rows marked present or missing as their files are found or not, and every
// library root rescanned for sound files the library does not know yet.
#include "library/LibraryImportService.h"

#include "library/LibraryFolderWalk.h"
#include "platform/StoredPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace ovra::library
{
namespace
{
// A row's file exists when its path can be accessed and is not a folder (a status that cannot
// be read after access succeeded counts as existing).
bool rowFileExists(const juce::String& path)
{
    if (path.isEmpty() || ::access(path.toRawUTF8(), F_OK) != 0)
        return false;
    struct stat info
    {
    };
    return ::stat(path.toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode);
}
} // namespace

void LibraryImportService::performReconcile()
{
    {
        const juce::ScopedLock lock(mQueueLock);
        beginJobLocked();
    }
    mThumbnailBacklogExhausted = false;

    const auto cancelled = [this] { return mCancelRequested.load() || threadShouldExit(); };

    const auto cutShort = [this]
    {
        const juce::ScopedLock lock(mQueueLock);
        if (mImportActive)
            mJobCutShort += 1; // the rescan itself: the files it would have found are not known
    };
    // The roots first: a root in a folder whose name is not text is reached through its folder
    // link, made again here when it is gone, before the rows below it are looked at.
    std::vector<std::optional<juce::File>> rootFolders;
    for (const auto& root : mStore.listRoots())
        rootFolders.push_back(root.path.isEmpty() ? std::nullopt
                                                  : std::optional<juce::File>(platform::fileOfStoredPath(root.path).file));

    for (const auto& row : mStore.listPresence())
    {
        if (cancelled())
        {
            cutShort();
            return;
        }
        const bool exists = rowFileExists(row.path);
        if ((row.present == 0) == exists)
            mStore.setPresent(row.id, exists);
    }

    int skipped = 0;
    int namesNotText = 0;
    int missingFolders = 0;
    std::vector<std::pair<int64_t, juce::String>> kept;
    for (const auto& root : rootFolders)
    {
        if (cancelled())
            break;
        if (!root)
            continue;
        // One that cannot be reached counts as not found.
        const auto& folder = *root;
        if (!folder.isDirectory())
        {
            ++missingFolders;
            continue;
        }
        const auto rootName = platform::shownName(folder);
        int rootSkipped = 0;
        int rootNamesNotText = 0;
        const auto files = collectAudioFiles(folder, true, rootSkipped, cancelled, &rootNamesNotText);
        skipped += rootSkipped;
        namesNotText += rootNamesNotText;
        for (const auto& path : files)
        {
            if (cancelled())
                break;
            const auto id = mStore.insertSample(makeNewSample(juce::File(path), folder, rootName));
            if (id > 0)
                kept.emplace_back(id, path);
            else if (id < 0)
                ++mFailedCount;
        }
    }

    // Also after a cancel: the rows inserted so far are then removed by the clean-up.
    if (cancelled() && kept.empty())
        cutShort();
    const juce::ScopedLock lock(mQueueLock);
    mSkippedCount += skipped;
    mNamesNotTextCount += namesNotText;
    mMissingFolderCount += missingFolders;
    mTotalCount += static_cast<int>(kept.size());
    for (const auto& [id, path] : kept)
    {
        mJobInsertedIds.push_back(id);
        queueAnalysisLocked(id, path, false);
    }
}
} // namespace ovra::library
