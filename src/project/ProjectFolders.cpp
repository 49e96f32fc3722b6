/*
 * Works out where the program's folders are, lists the project files in them and clears away what
 * interrupted writes left behind. Projects and exports lie below the documents root, which is the
 * user's override when set and the system's documents folder otherwise; autosaves, backgrounds and
 * textures lie below the settings folder. The override is shared state behind a mutex and is read
 * afresh on each call, so a change reaches the next caller but not a path already fetched.
 */
#include "project/ProjectFolders.h"

#include "project/AtomicReplace.h"

#include "platform/FolderListing.h"
#include "platform/SettingsFolder.h"
#include "platform/StoredPath.h"
#include "project/FileNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace ovra::project
{
namespace
{
std::mutex& rootMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the shared value, so rootMutex must be held for as long as it is used.
juce::String& rootOverride()
{
    static juce::String value;
    return value;
}

// Names that differ only in letter case compare as equal here; the stable sort then keeps the
// order they came in.
void sortNewestFirst(juce::Array<juce::File>& files)
{
    std::stable_sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        const auto ta = a.getLastModificationTime().toMilliseconds();
        const auto tb = b.getLastModificationTime().toMilliseconds();
        if (ta != tb)
            return ta > tb;
        return a.getFileName().compareIgnoreCase(b.getFileName()) < 0;
    });
}

// A time of 0 or less means it could not be read, and counts as stale.
bool isStaleAt(const juce::File& file, juce::int64 limit)
{
    const auto modified = file.getLastModificationTime().toMilliseconds();
    return modified <= 0 || modified <= limit;
}

// The newest modification time that still counts as old: at 1,000,000 ms with an age of 600 s the
// limit is 400,000, so a file of 400,000 is stale and one of 400,001 is not.
juce::int64 limitFor(double maxAgeSeconds)
{
    return juce::Time::currentTimeMillis() - static_cast<juce::int64>(maxAgeSeconds * 1000.0);
}
} // namespace

void setDocumentsRootFromSetting(const juce::var& value)
{
    const auto text = value.toString().trim();
    juce::String resolved;
    if (text.startsWith("~") || text.startsWith("/") || text.startsWith(platform::storedPathPrefix))
        resolved = platform::fileOfStoredPath(text).file.getFullPathName(); // resolves "~" and makes it absolute
    // The path is resolved before locking, so the mutex is held only for the assignment. An empty
    // result clears the override.
    const std::lock_guard lock(rootMutex());
    rootOverride() = resolved;
}

juce::String documentsRootOverride()
{
    const std::lock_guard lock(rootMutex());
    return rootOverride();
}

juce::String documentsRootSetting()
{
    // Goes through the locking getter and must not hold rootMutex itself, as a std::mutex cannot
    // be locked twice by one thread.
    const auto path = documentsRootOverride();
    return path.isEmpty() ? juce::String() : platform::storedPathText(juce::File(path));
}

juce::File documentsRoot()
{
    juce::String path;
    {
        const std::lock_guard lock(rootMutex());
        path = rootOverride();
    }
    if (path.isNotEmpty())
        return juce::File(path);
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

// These only build paths; a caller that needs the folder to exist passes it to ensureFolder.
juce::File projectsFolder() { return documentsRoot().getChildFile("Ovra").getChildFile("Projects"); }
juce::File exportsFolder() { return documentsRoot().getChildFile("Ovra").getChildFile("Exports"); }

// ExportKind is a plain int, so any value can arrive: 3 gives SP-1200/SP12 below the root, and an
// unknown one such as 9 gives the root itself.
juce::File exportSubfolder(const juce::File& root, ExportKind kind)
{
    switch (kind)
    {
    case exportKindPads: return root.getChildFile("Pads");
    case exportKindBeats: return root.getChildFile("Beats");
    case exportKindStems: return root.getChildFile("Stems");
    case exportKindSp12: return root.getChildFile("SP-1200").getChildFile("SP12");
    case exportKindHfe: return root.getChildFile("SP-1200").getChildFile("HFE");
    default: return root;
    }
}

juce::File exportFolderFor(ExportKind kind) { return exportSubfolder(exportsFolder(), kind); }
juce::File autosaveFolder() { return platform::settingsFolder().getChildFile("autosave"); }
juce::File backgroundsFolder() { return platform::settingsFolder().getChildFile("Backgrounds"); }
juce::File texturesFolder() { return platform::settingsFolder().getChildFile("Textures"); }

juce::Array<juce::File> projectSearchFolders() { return {projectsFolder()}; }

juce::File ensureFolder(const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return {};
    if (folder.isDirectory())
        return folder;
    // Something that exists but is no folder, such as a file of that name, gives an empty result,
    // which callers must check for.
    if (folder.exists() || !folder.createDirectory().wasOk() || !folder.isDirectory())
        return {};
    return folder;
}

juce::String makeUntitledName()
{
    // Lower case without dashes is the form isUntitledName accepts; the two must change together.
    return "untitled-" + juce::Uuid().toString().toLowerCase().removeCharacters("-");
}

bool isUntitledName(const juce::String& fileName)
{
    if (!fileName.endsWith(".ovra"))
        return false;
    const auto stem = fileName.dropLastCharacters(5);
    if (!stem.startsWith("untitled-"))
        return false;
    // 9 is the length of "untitled-" and 5 above that of ".ovra". The length test also turns away
    // an empty rest, so "untitled-1.ovra" and "untitled-.ovra" are both ordinary names.
    const auto digits = stem.substring(9);
    return digits.length() == 32 && digits.containsOnly("0123456789abcdef");
}

juce::Array<juce::File> listProjectFiles(const juce::File& folder, int* namesNotText)
{
    juce::Array<juce::File> result;
    const auto listing = platform::listFolder(folder, platform::ListedKinds::files, "*.ovra");
    // The suffix test minds letter case, so "Song.OVRA" is left out whatever the pattern let
    // through.
    for (const auto& entry : listing.entries)
        if (entry.name.endsWith(".ovra") && !isStagingTempFile(entry.name))
            result.add(entry.file);
    // Added rather than assigned, so that listSavedProjects can sum over folders; the caller sets
    // the starting value.
    if (namesNotText != nullptr)
        *namesNotText += listing.namesNotText;
    sortNewestFirst(result);
    return result;
}

juce::Array<juce::File> listSavedProjects(int* namesNotText)
{
    juce::Array<juce::File> result;
    for (const auto& folder : projectSearchFolders())
        result.addArray(listProjectFiles(folder, namesNotText));
    // Each folder's list is sorted only within itself, so the joined list is sorted again.
    sortNewestFirst(result);
    return result;
}

// Climbs only while the path is missing: for /a/b/c with b absent, c and b give ENOENT and the
// answer comes from /a. Only reading is tried, so a read-only folder is not reported as denied.
// The root itself is not tried, since it is its own parent and ends the loop.
bool isFolderAccessDenied(const juce::File& path)
{
    auto current = path;
    while (current.getFullPathName().isNotEmpty() && current.getParentDirectory() != current)
    {
        if (const int descriptor = ::open(current.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            descriptor >= 0)
        {
            ::close(descriptor);
            return false;
        }
        if (errno == EPERM || errno == EACCES)
            return true;
        // Any other error, such as ENOTDIR for a plain file, is no refusal of access.
        if (errno != ENOENT)
            return false;
        current = current.getParentDirectory();
    }
    return false;
}

int deleteStaleTempFiles(const juce::File& folder, double maxAgeSeconds)
{
    if (!folder.isDirectory())
        return 0;
    const auto limit = limitFor(maxAgeSeconds);
    int deleted = 0;
    // Only the program's own staging names, and of those only the ones nobody writes: a writer
    // claims its staging file until the rename, and one that nobody claims is taken once the
    // process that made it is gone or it is old. A user's "kick_temp1.wav" is never looked at.
    // A name that is not text is no staging name of ours.
    for (const auto& entry : platform::listFolder(folder, platform::ListedKinds::files, stagingFilePattern()).entries)
        deleted += deleteAbandonedStaging(entry.file, limit) ? 1 : 0;
    return deleted;
}

int deleteStaleExportTempFiles(const juce::File& folder, double maxAgeSeconds)
{
    int deleted = deleteStaleTempFiles(folder, maxAgeSeconds);
    if (folder.isDirectory())
        for (const auto& sub : platform::listFolder(folder, platform::ListedKinds::folders, "*-stems*").entries)
            deleted += deleteStaleTempFiles(sub.file, maxAgeSeconds);
    return deleted;
}

int deleteStaleSaveFolders(const juce::File& tempRoot, double maxAgeSeconds)
{
    if (!tempRoot.isDirectory())
        return 0;
    const auto limit = limitFor(maxAgeSeconds);
    int deleted = 0;
    // A link is skipped, as what it points to may lie anywhere, and a folder counts only once it
    // is really removed.
    for (const auto& entry : platform::listFolder(tempRoot, platform::ListedKinds::folders, "ovra-save-*").entries)
        if (!entry.isLink && isStaleAt(entry.file, limit) && platform::removeFolderTree(entry.file))
            ++deleted;
    return deleted;
}

std::vector<UnfinishedWrite> sweepStaleStagingAtStartup(const juce::Array<juce::File>& projectFolders)
{
    // Taken first, because the notes name folders that the sweeps below would otherwise not know
    // of.
    auto unfinished = takeUnfinishedWrites(writesInFlightFolder());
    constexpr double maxAge = 600.0;
    juce::Array<juce::File> swept;
    const auto sweep = [&swept](const juce::File& folder, bool withStems)
    {
        // The lists overlap, for instance when a recent project lies in the projects folder; each
        // folder is swept once.
        if (swept.contains(folder))
            return;
        swept.add(folder);
        if (withStems)
            deleteStaleExportTempFiles(folder, maxAge);
        else
            deleteStaleTempFiles(folder, maxAge);
    };
    sweep(projectsFolder(), false);
    sweep(autosaveFolder(), false);
    for (const auto& folder : projectFolders)
        sweep(folder, false);
    for (const auto& write : unfinished)
        sweep(write.target.getParentDirectory(), write.kind == WriteKind::audioExport);
    // What an export killed half-way left: the exports folder and each kind's folder.
    const auto exports = exportsFolder();
    sweep(exports, true);
    // A new export kind has to be added to this list as well as to exportSubfolder.
    for (const auto kind : {exportKindPads, exportKindBeats, exportKindStems, exportKindSp12, exportKindHfe})
        sweep(exportSubfolder(exports, kind), true);
    deleteStaleSaveFolders(juce::File::getSpecialLocation(juce::File::tempDirectory), maxAge);
    return unfinished;
}
} // namespace ovra::project
