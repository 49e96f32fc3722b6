#include "library/LibraryFolderWalk.h"

#include "library/AudioFileTypes.h"
#include "platform/Utf8Text.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <set>

namespace ovra::library
{
namespace
{
// The real path of a file system entry, links resolved; empty when it cannot be resolved.
juce::String realPathOf(const juce::File& entry)
{
    char resolved[PATH_MAX];
    if (::realpath(entry.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::String::fromUTF8(resolved);
}

bool isInsideOrEqual(const juce::String& path, const juce::String& folder)
{
    return path.isNotEmpty() && (path == folder || path.startsWith(folder.trimCharactersAtEnd("/") + "/"));
}

bool isSkippedFolderName(const juce::String& name)
{
    return name.startsWithChar('.') || isPackageFolder(name);
}
} // namespace

juce::StringArray collectAudioFiles(const juce::File& folder, bool recursive, int& skipped,
                                    const std::function<bool()>& shouldCancel)
{
    skipped = 0;
    juce::StringArray found;
    std::set<juce::String> skippedFolders;
    const auto realFolder = realPathOf(folder);

    for (const auto& entry : juce::RangedDirectoryIterator(folder, recursive, "*", juce::File::findFiles,
                                                           juce::File::FollowSymlinks::noCycles))
    {
        if (shouldCancel && shouldCancel())
            break;
        const auto file = entry.getFile();
        // A name the framework could not turn into text (its bytes are not UTF-8) no longer names
        // the file: passed over like a hidden file, as is anything that is gone by now.
        if (!platform::checkedText(file.getFullPathName()) || !file.exists() || file.getFileName().startsWithChar('.'))
        {
            ++skipped;
            continue;
        }

        // A hidden or package folder between the file and the walked folder.
        bool insideSkippedFolder = false;
        for (auto parent = file.getParentDirectory(); parent != folder && parent.isAChildOf(folder);
             parent = parent.getParentDirectory())
        {
            if (isSkippedFolderName(parent.getFileName()))
            {
                if (skippedFolders.insert(parent.getFullPathName()).second)
                    ++skipped;
                insideSkippedFolder = true;
                break;
            }
        }
        if (insideSkippedFolder)
            continue;

        // A symbolic link on the way that leads out of the walked folder.
        bool leadsOutside = false;
        for (auto element = file; element != folder && element.isAChildOf(folder);
             element = element.getParentDirectory())
        {
            if (element.isSymbolicLink())
            {
                leadsOutside = !isInsideOrEqual(realPathOf(element), realFolder);
                break;
            }
        }
        if (leadsOutside)
        {
            ++skipped;
            continue;
        }

        if (isMediaContainerFile(file.getFileName()))
        {
            ++skipped;
            continue;
        }
        if (isSupportedSampleFile(file.getFileName()))
            found.add(file.getFullPathName());
    }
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
