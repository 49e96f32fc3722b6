#include "project/ProjectContainer.h"

namespace ovra::project
{
namespace container
{
juce::String historyBlobEntry(const juce::String& hash)
{
    return "history/blobs/" + hash + ".wav";
}

juce::Time entryTime()
{
    return juce::Time(2000, 0, 1, 0, 0, 0, 0, true);
}
} // namespace container

LoadResult checkContainerLimits(int64_t totalBytes, int entryCount)
{
    if (entryCount >= container::maxEntries + 1)
        return LoadResult::failure("Project has too many entries for the container ("
                                   + juce::String(entryCount) + " > 65535)");
    if (totalBytes >= container::byteLimit)
        return LoadResult::failure("Project audio is too large for the container ("
                                   + juce::String(static_cast<juce::int64>(totalBytes))
                                   + " bytes >= 4 GiB)");
    return LoadResult::success();
}

namespace
{
constexpr int64_t localHeaderBytes = 30;
constexpr int64_t centralHeaderBytes = 46;
constexpr int64_t endRecordBytes = 22;

// zlib's compressBound plus a margin for the stream's final block: no deflate output of
// `n` bytes at the default memory level is longer.
int64_t deflateBound(int64_t n)
{
    return n + (n >> 12) + (n >> 14) + (n >> 25) + 13 + 64;
}
} // namespace

void ContainerSizeCounter::addEntry(const juce::String& name, int64_t uncompressedBytes,
                                    int compressionLevel)
{
    const auto nameBytes = static_cast<int64_t>(name.getNumBytesAsUTF8());
    ++mEntries;
    mUncompressed += uncompressedBytes;
    mArchive += localHeaderBytes + centralHeaderBytes + 2 * nameBytes
                + (compressionLevel > 0 ? deflateBound(uncompressedBytes) : uncompressedBytes);
}

int64_t ContainerSizeCounter::archiveBytesBound() const
{
    return mArchive + endRecordBytes;
}
} // namespace ovra::project
