/*
 * Builds a zip of stem files beside its destination and swaps it in once complete. The size check
 * comes before any disk write, then the target's name and folder are checked, then the staging
 * file is written, closed and moved over the archive. An empty error text is the running sign of
 * success through the later steps.
 */
#include "project/StemsArchive.h"

#include "platform/AtomicFileWrite.h"
#include "project/AtomicReplace.h"
#include "project/WriteFailureCause.h"

#include <memory>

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
        // A 1,000,000-byte file counts as 1,000,318: the shifts add 244, 61 and 0, plus 13. A
        // missing file has size 0 and adds only the fixed bytes and its headers.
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
    const auto name = archive.getFileName();
    // Reaching the limit exactly is refused too, since the bound must stay below it.
    if (zipSizeBound(files, folderName) >= sizeLimit)
    {
        error = "Could not write " + name + ": the stems are more than a zip file can hold";
        return false;
    }

    juce::ZipFile::Builder builder;
    for (const auto& path : files)
    {
        const juce::File file(path);
        builder.addFile(file, 6, entryName(folderName, file));
    }
    if (const auto refused = refusedTargetName(archive); refused.isNotEmpty())
    {
        error = refused;
        return false;
    }
    if (const auto failed = createFolderForWriting(archive.getParentDirectory()); failed.isNotEmpty())
    {
        error = failed;
        return false;
    }
    const auto staging = stagingSiblingFor(archive);
    std::unique_ptr<StagingClaim> claim;
    error = {};
    {
        // The inner scope closes the stream before the staging file is moved or deleted.
        juce::FileOutputStream stream(staging, 16384);
        if (!stream.openedOk())
            error = "Could not open " + name + " for writing: " + plainWriteCause(stream.getStatus().getErrorMessage());
        else
        {
            // Claimed only once the file is open, and held until the staging file has been moved
            // or deleted.
            claim = std::make_unique<StagingClaim>(staging);
            const bool packed = builder.writeToStream(stream, nullptr);
            // Up to 16384 bytes may still sit in the stream's buffer, so a full disk may show only
            // after this flush. The stream's status is tested before the packing result, so that a
            // write failure is not reported as an unreadable stem.
            stream.flush();
            if (stream.getStatus().failed())
                error = "Could not write " + name + ": " + plainWriteCause(stream.getStatus().getErrorMessage());
            else if (!packed)
                error = "Could not write " + name + ": a stem could not be read back";
        }
    }
    juce::String replaceError;
    if (error.isEmpty() && !platform::replaceWithSibling(staging, archive, &replaceError))
        error = "Could not replace " + name + " (" + replaceError + ")";
    if (error.isNotEmpty())
        staging.deleteFile();
    claim.reset();
    return error.isEmpty();
}
} // namespace ovra::project
