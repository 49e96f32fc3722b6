#include "project/AtomicReplace.h"

#include <cstdio>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace ovra::project
{
juce::File stagingSiblingFor(const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto stem = target.getFileNameWithoutExtension();
    const auto extension = target.getFileExtension();
    // One generator per thread: saves, autosaves and owner heartbeats stage files from different
    // threads at once, and the framework's shared generator is not safe to share. The seed mixes
    // the thread in, so two threads started in the same tick draw different names.
    thread_local juce::Random random(juce::Time::getHighResolutionTicks() ^
                                     static_cast<juce::int64>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    for (;;)
    {
        const auto digits = juce::String::toHexString(static_cast<uint32_t>(random.nextInt()) | 1u);
        const auto sibling = folder.getChildFile(stem + "_temp" + digits + extension);
        if (!sibling.exists())
            return sibling;
    }
}

void syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

bool replaceWithSibling(const juce::File& written, const juce::File& target)
{
    const int fd = ::open(written.getFullPathName().toRawUTF8(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || target.isDirectory()
        || ::rename(written.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        written.deleteFile();
        return false;
    }
    syncFolder(target.getParentDirectory());
    return true;
}

bool replaceFileContent(const juce::File& target, const void* bytes, size_t size)
{
    const auto sibling = stagingSiblingFor(target);
    {
        juce::FileOutputStream stream(sibling);
        if (stream.failedToOpen())
            return false;
        if (size > 0 && !stream.write(bytes, size))
        {
            stream.flush();
            sibling.deleteFile();
            return false;
        }
        stream.flush();
        if (stream.getStatus().failed())
        {
            sibling.deleteFile();
            return false;
        }
    }
    return replaceWithSibling(sibling, target);
}
} // namespace ovra::project
