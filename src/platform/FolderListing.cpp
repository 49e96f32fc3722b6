/*
 * Reads folders through descriptors: a folder is opened once and its entries are then looked at by
 * name relative to it. listFolder, walkFolder and countEntries share statusAt, which looks through
 * symbolic links, while removeBelow looks at the entry itself so that a link is deleted as a link.
 * A name stays the system's bytes until textOfName has checked it, and only then goes into a
 * ListedEntry; counting and deleting work on the bytes alone. A folder that does not open becomes
 * a result (readable false, a tally, -1 or false), not an exception.
 */
#include "platform/FolderListing.h"

#include "platform/Utf8Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace ovra::platform
{
namespace
{
// A folder opened for reading its names, closed with the object.
class OpenFolder
{
public:
    // Takes over the descriptor, so a caller must not close it. A negative one, from an open that
    // failed, gives an object that is not open.
    explicit OpenFolder(int descriptor)
        : mFolder(descriptor >= 0 ? ::fdopendir(descriptor) : nullptr)
    {
        // fdopendir takes the descriptor over only when it succeeds; after a failure it would stay
        // open without this.
        if (descriptor >= 0 && mFolder == nullptr)
            ::close(descriptor);
    }
    ~OpenFolder()
    {
        if (mFolder != nullptr)
            ::closedir(mFolder);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool isOpen() const { return mFolder != nullptr; }
    // Still owned by the stream: good for the *at calls while this object lives, and not to be
    // closed. Ask only when isOpen().
    int descriptor() const { return ::dirfd(mFolder); }

    // The next name other than "." and "..", or nullptr at the end.
    const char* nextName()
    {
        // The name returned lies in the stream's own buffer and lasts until the next call on the
        // same folder. A read error ends the names just as the end does.
        while (const dirent* entry = ::readdir(mFolder))
        {
            const char* name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                return name;
        }
        return nullptr;
    }

private:
    DIR* mFolder;
};

// O_DIRECTORY makes the open fail for anything but a folder. Without followLink a symbolic link as
// the last name fails too, which keeps a deletion from passing through one.
int openFolderAt(int base, const char* path, bool followLink)
{
    return ::openat(base, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

// The framework's wildcards, as its iterator matched them: on the name's bytes, case ignored.
class NamePattern
{
public:
    explicit NamePattern(const juce::String& pattern)
    {
        juce::StringArray parts;
        parts.addTokens(pattern, ";", "\"");
        parts.trim();
        parts.removeEmptyStrings();
        for (const auto& part : parts)
            mParts.push_back(part.toStdString());
        // An empty pattern matches everything, as "*" does, also as one part of several: "*.wav;*"
        // needs no fnmatch at all.
        mAll = mParts.empty() || std::find(mParts.begin(), mParts.end(), "*") != mParts.end();
    }

    bool matches(const char* name) const
    {
        if (mAll)
            return true;
        for (const auto& part : mParts)
            if (::fnmatch(part.c_str(), name, FNM_CASEFOLD) == 0)
                return true;
        return false;
    }

private:
    std::vector<std::string> mParts;
    bool mAll = true;
};

// What `followed` holds has a meaning only when `reachable` is true. A dead link keeps isFolder
// false, which is why it is listed and counted among the files.
struct EntryStatus
{
    bool isFolder = false;
    bool isLink = false;
    bool reachable = false;
    struct stat followed{};
};

EntryStatus statusAt(int folder, const char* name)
{
    EntryStatus status;
    struct stat own{};
    if (::fstatat(folder, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
        return status; // gone meanwhile
    status.isLink = S_ISLNK(own.st_mode);
    // For anything but a link the first look already is the answer; only a link costs a second
    // call.
    if (!status.isLink)
        status.followed = own;
    else if (::fstatat(folder, name, &status.followed, 0) != 0)
        return status; // a link that leads nowhere
    status.reachable = true;
    status.isFolder = S_ISDIR(status.followed.st_mode);
    return status;
}

bool kindWanted(ListedKinds kinds, bool isFolder)
{
    // For one kind alone both sides must agree: with `files` the comparison is false, so an entry
    // passes when isFolder is false.
    return kinds == ListedKinds::filesAndFolders || (kinds == ListedKinds::folders) == isFolder;
}

juce::String childPath(const juce::String& folderPath, const juce::String& name)
{
    // The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
    return folderPath.endsWithChar('/') ? folderPath + name : folderPath + "/" + name;
}

ListedEntry entryOf(const juce::String& folderPath, juce::String name, const EntryStatus& status)
{
    ListedEntry entry;
    // The path is built before the name is moved from on the next line.
    entry.file = juce::File(childPath(folderPath, name));
    entry.name = std::move(name);
    entry.isFolder = status.isFolder;
    entry.isLink = status.isLink;
    entry.reachable = status.reachable;
    if (status.reachable)
    {
        if (!status.isFolder)
            entry.size = static_cast<juce::int64>(status.followed.st_size);
        // Milliseconds: 12 s and 345678901 ns become 12000 + 345 = 12345.
        entry.modified = juce::Time(static_cast<juce::int64>(status.followed.st_mtim.tv_sec) * 1000 +
                                    static_cast<juce::int64>(status.followed.st_mtim.tv_nsec / 1000000));
    }
    return entry;
}

std::optional<juce::String> textOfName(const char* name)
{
    return utf8TextFromBytes(name, std::strlen(name));
}

using FolderIdentity = std::pair<dev_t, ino_t>;

// The state of one walk, shared by all levels of the recursion.
struct Walk
{
    const std::function<WalkStep(const ListedEntry&)>& visit;
    // Device and inode together, since an inode number is unique only within one device. The same
    // folder is recognised whatever path led to it.
    std::set<FolderIdentity> entered;
    WalkTally tally;

    // False once the walk is to end.
    bool below(int descriptor, const juce::String& folderPath, int depth)
    {
        // Each level keeps its folder open while those below it are read, so a walk can hold up to
        // maxWalkDepth descriptors at once.
        OpenFolder folder(descriptor);
        if (!folder.isOpen())
        {
            ++tally.foldersUnreadable;
            return true;
        }
        while (const char* bytes = folder.nextName())
        {
            const auto status = statusAt(folder.descriptor(), bytes);
            auto name = textOfName(bytes);
            if (!name)
            {
                ++tally.namesNotText;
                continue;
            }
            const auto entry = entryOf(folderPath, std::move(*name), status);
            const auto step = visit(entry);
            if (step == WalkStep::stop)
            {
                tally.stopped = true;
                return false;
            }
            // The start has depth 0, so with a limit of 64 a folder found at depth 63 is visited
            // but not entered.
            if (step == WalkStep::passOver || !status.isFolder || depth + 1 >= maxWalkDepth)
                continue;
            const FolderIdentity identity{status.followed.st_dev, status.followed.st_ino};
            // Entered before the open, so a folder met again through a link is neither read nor
            // counted as unreadable twice.
            if (!entered.insert(identity).second)
                continue;
            // `bytes` is still valid here, as the recursion reads from a stream of its own. False
            // is handed up through every level, so a stop ends the whole walk.
            if (!below(openFolderAt(folder.descriptor(), bytes, true), entry.file.getFullPathName(), depth + 1))
                return false;
        }
        return true;
    }
};

bool removeBelow(int descriptor)
{
    OpenFolder folder(descriptor);
    if (!folder.isOpen())
        return false;
    bool removed = true;
    // Names are collected first: removing entries while reading the folder may skip some.
    std::vector<std::string> names;
    // Copied into strings because the next read may overwrite the buffer.
    while (const char* name = folder.nextName())
        names.emplace_back(name);
    for (const auto& name : names)
    {
        struct stat own{};
        if (::fstatat(folder.descriptor(), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone meanwhile
        if (S_ISDIR(own.st_mode))
        {
            // The call stands left of &&, so one failure does not keep the remaining entries from
            // being deleted. The contents go first: AT_REMOVEDIR takes only an empty folder.
            removed = removeBelow(openFolderAt(folder.descriptor(), name.c_str(), false)) && removed;
            removed = ::unlinkat(folder.descriptor(), name.c_str(), AT_REMOVEDIR) == 0 && removed;
        }
        else
            removed = ::unlinkat(folder.descriptor(), name.c_str(), 0) == 0 && removed;
    }
    return removed;
}
} // namespace

FolderListing listFolder(const juce::File& folder, ListedKinds kinds, const juce::String& pattern)
{
    FolderListing listing;
    const auto folderPath = folder.getFullPathName();
    if (folderPath.isEmpty())
        return listing;
    OpenFolder opened(openFolderAt(AT_FDCWD, folderPath.toRawUTF8(), true));
    if (!opened.isOpen())
        return listing;
    listing.readable = true;
    const NamePattern wanted(pattern);
    while (const char* bytes = opened.nextName())
    {
        // The pattern is tried on the bytes before the status is asked for, so a name that does
        // not match costs no system call and is not counted in namesNotText.
        if (!wanted.matches(bytes))
            continue;
        const auto status = statusAt(opened.descriptor(), bytes);
        if (!kindWanted(kinds, status.isFolder))
            continue;
        if (auto name = textOfName(bytes))
            listing.entries.push_back(entryOf(folderPath, std::move(*name), status));
        else
            ++listing.namesNotText;
    }
    return listing;
}

WalkTally walkFolder(const juce::File& folder, const std::function<WalkStep(const ListedEntry&)>& visit)
{
    Walk walk{visit, {}, {}};
    const auto folderPath = folder.getFullPathName();
    if (folderPath.isEmpty())
        return walk.tally;
    const int descriptor = openFolderAt(AT_FDCWD, folderPath.toRawUTF8(), true);
    struct stat own{};
    // The start counts as entered, so a link below that leads back to it is not followed round
    // again.
    if (descriptor >= 0 && ::fstat(descriptor, &own) == 0)
        walk.entered.insert({own.st_dev, own.st_ino});
    // Returned before below() would add the start to foldersUnreadable.
    if (descriptor < 0)
        return walk.tally; // the start itself: the caller looked at it
    walk.below(descriptor, folderPath, 0);
    return walk.tally;
}

int countEntries(const juce::File& folder, ListedKinds kinds, bool withHidden)
{
    const auto folderPath = folder.getFullPathName();
    if (folderPath.isEmpty())
        return -1;
    OpenFolder opened(openFolderAt(AT_FDCWD, folderPath.toRawUTF8(), true));
    if (!opened.isOpen())
        return -1;
    int count = 0;
    // The test for a leading dot comes first and spares hidden entries the status call.
    while (const char* name = opened.nextName())
        if ((withHidden || name[0] != '.') && kindWanted(kinds, statusAt(opened.descriptor(), name).isFolder))
            ++count;
    return count;
}

bool removeFolderTree(const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty())
        return false;
    struct stat own{};
    // lstat, so a link given as `folder` is seen as a link and only the link is unlinked. A path
    // that does not exist counts as success.
    if (::lstat(path.toRawUTF8(), &own) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(own.st_mode))
        return ::unlink(path.toRawUTF8()) == 0;
    const bool below = removeBelow(openFolderAt(AT_FDCWD, path.toRawUTF8(), false));
    // Tried even when something below failed; rmdir refuses a folder that still holds entries.
    return ::rmdir(path.toRawUTF8()) == 0 && below;
}
} // namespace ovra::platform
