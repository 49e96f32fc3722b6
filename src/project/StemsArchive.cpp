#include "project/StemsArchive.h"

#include "platform/AtomicFileWrite.h"
#include "project/AtomicReplace.h"

namespace ovra::project
{
namespace
{
constexpr uint64_t localHeaderBytes = 30;
constexpr uint64_t centralHeaderBytes = 46;
constexpr uint64_t endRecordBytes = 22;

juce::String entryName(const juce::String& folderName, const juce::File& file)
{
    return folderName + "/" + file.getFileName();
}
} // namespace

uint64_t zipSizeBound(const juce::StringArray& files, const juce::String& folderName)
{
    uint64_t total = endRecordBytes;
    for (const auto& path : files)
    {
        const juce::File file(path);
        const auto nameBytes = static_cast<uint64_t>(entryName(folderName, file).getNumBytesAsUTF8());
        const auto size = static_cast<uint64_t>(std::max<int64_t>(0, file.getSize()));
        // Deflate never shrinks noise: the stored bytes can exceed the file's by its block
        // overhead (the deflater's own bound).
        total += size + (size >> 12) + (size >> 14) + (size >> 25) + 13;
        total += localHeaderBytes + centralHeaderBytes + 2 * nameBytes;
    }
    return total;
}

bool writeStemsArchive(const juce::File& archive, const juce::StringArray& files, juce::String& error,
                       uint64_t sizeLimit)
{
    const auto folderName = archive.getFileNameWithoutExtension();
    error = "Could not write " + archive.getFileName();
    if (zipSizeBound(files, folderName) >= sizeLimit)
        return false;

    juce::ZipFile::Builder builder;
    for (const auto& path : files)
    {
        const juce::File file(path);
        builder.addFile(file, 6, entryName(folderName, file));
    }
    if (!archive.getParentDirectory().createDirectory())
        return false;
    const auto staging = stagingSiblingFor(archive);
    bool written = false;
    {
        juce::FileOutputStream stream(staging, 16384);
        if (stream.openedOk())
        {
            written = builder.writeToStream(stream, nullptr);
            stream.flush();
            written = written && stream.getStatus().wasOk();
        }
    }
    if (!written || !platform::replaceWithSibling(staging, archive))
    {
        staging.deleteFile();
        return false;
    }
    error = {};
    return true;
}
} // namespace ovra::project
