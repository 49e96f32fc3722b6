#include "library/LibraryFolderWalk.h"

#include "library/AudioFileTypes.h"
#include "platform/FolderListing.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace ovra::library
{
namespace
{
// The real path of a file system entry as the system's bytes, links resolved; empty when it
// cannot be resolved. Kept as bytes: a folder of any name may lead there.
std::string realPathOf(const juce::File& entry)
{
    char resolved[PATH_MAX];
    if (::realpath(entry.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return resolved;
}

bool isInsideOrEqual(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty())
        return false;
    if (path == folder)
        return true;
    const auto prefix = folder.back() == '/' ? folder : folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

bool isSkippedFolderName(const juce::String& name)
{
    return name.startsWithChar('.') || isPackageFolder(name);
}
} // namespace

juce::StringArray collectAudioFiles(const juce::File& folder, bool recursive, int& skipped,
                                    const std::function<bool()>& shouldCancel, int* namesNotText)
{
    skipped = 0;
    juce::StringArray found;
    const auto realFolder = realPathOf(folder);

    const auto visit = [&](const platform::ListedEntry& entry)
    {
        if (shouldCancel && shouldCancel())
            return platform::WalkStep::stop;
        if (entry.isFolder && isSkippedFolderName(entry.name))
        {
            ++skipped;
            return platform::WalkStep::passOver;
        }
        // A symbolic link that leads out of the walked folder, or nowhere, with whatever lies
        // behind it, counts once.
        if (!entry.reachable || entry.name.startsWithChar('.') ||
            (entry.isLink && !isInsideOrEqual(realPathOf(entry.file), realFolder)))
        {
            ++skipped;
            return platform::WalkStep::passOver;
        }
        if (entry.isFolder)
            return platform::WalkStep::carryOn;
        if (isMediaContainerFile(entry.name))
            ++skipped;
        else if (isSupportedSampleFile(entry.name))
            found.add(entry.file.getFullPathName());
        return platform::WalkStep::carryOn;
    };

    // A name that is not UTF-8 text would not name its file once it were text: passed over and
    // counted, a folder of such a name once.
    int notText = 0;
    if (recursive)
        notText = platform::walkFolder(folder, visit).namesNotText;
    else
    {
        const auto listing = platform::listFolder(folder, platform::ListedKinds::files);
        for (const auto& entry : listing.entries)
            if (visit(entry) == platform::WalkStep::stop)
                break;
        notText = listing.namesNotText;
    }
    skipped += notText;
    if (namesNotText != nullptr)
        *namesNotText = notText;
    return found;
}

std::optional<juce::String> relativeFolderOf(const juce::File& file, const juce::File& root,
                                             const juce::String& rootName)
{
    auto rel = file.getParentDirectory().getRelativePathFrom(root);
    const bool unusable = rel.isEmpty() || rel == "." || rel.startsWithChar('~') || rel.startsWithChar('/') ||
                          rel == ".." || rel.startsWith("../");
    if (!unusable)
        rel = rel.trimCharactersAtEnd("/");
    const bool usable = !unusable && rel.isNotEmpty();
    if (rootName.isEmpty())
        return usable ? std::optional<juce::String>(rel) : std::nullopt;
    return usable ? rootName + "/" + rel : rootName;
}

LibraryStore::NewSample makeNewSample(const juce::File& file, const juce::File& root,
                                      const juce::String& rootName)
{
    LibraryStore::NewSample sample;
    sample.path = file.getFullPathName();
    sample.name = file.getFileName();
    sample.format = file.getFileExtension().fromFirstOccurrenceOf(".", false, false);
    struct stat info
    {
    };
    if (::stat(sample.path.toRawUTF8(), &info) == 0)
    {
        sample.fileSize = static_cast<int64_t>(info.st_size);
        sample.mtime = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    }
    sample.tags = relativeFolderOf(file, root, rootName);
    return sample;
}
} // namespace ovra::library
