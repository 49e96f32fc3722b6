/*
 * Keeps sample audio in a folder where each file is named by the hash of its bytes, so equal audio
 * is stored once. put() writes a new entry through a staging file and a rename, while verify()
 * reads one back and hands out its bytes only if size and hash agree. Both record good entries in
 * a process-wide set of paths, which lets a later put() of the same audio skip the hashing. They
 * also refresh the modification time, which listEntries() reports as last seen. The delete calls
 * accept only names that belong to the store.
 */
#include "project/SampleStore.h"

#include "project/ContentHash.h"
#include "project/FileNames.h"

#include "platform/FolderListing.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>

#include <unistd.h>

namespace ovra::project
{
namespace
{
std::mutex& verifiedMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Paths whose content this process has hashed or written. Access it only while holding
// verifiedMutex(); the set is not kept between runs, so each process starts by checking entries
// again.
std::set<juce::String>& verifiedPaths()
{
    static std::set<juce::String> paths;
    return paths;
}

bool isVerified(const juce::File& file)
{
    std::lock_guard lock(verifiedMutex());
    return verifiedPaths().count(file.getFullPathName()) != 0;
}

void markVerified(const juce::File& file, bool verified)
{
    std::lock_guard lock(verifiedMutex());
    if (verified)
        verifiedPaths().insert(file.getFullPathName());
    else
        verifiedPaths().erase(file.getFullPathName());
}

// Computed once per process, on first use; later calls return the same value, which
// stagingFileName() relies on.
uint32_t stagingStart()
{
    // The clock mixed, then one step of a linear congruential generator.
    static const uint32_t start = [] {
        auto seed = static_cast<uint64_t>(juce::Time::getHighResolutionTicks())
                    ^ (static_cast<uint64_t>(juce::Time::currentTimeMillis()) << 16);
        seed ^= seed >> 29;
        return static_cast<uint32_t>((seed * 6364136223846793005ULL + 1442695040888963407ULL) >> 32);
    }();
    return start;
}

std::atomic<uint32_t> stagingCounter{0};

bool readWhole(const juce::File& file, int64_t size, juce::MemoryBlock& out)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return false;
    out.setSize(static_cast<size_t>(size));
    const auto got = in.read(out.getData(), static_cast<int>(size));
    if (got != size)
    {
        out.reset();
        return false;
    }
    return true;
}

LoadResult ok()
{
    return LoadResult::success();
}

LoadResult fail(const juce::String& text)
{
    return LoadResult::failure(text);
}
} // namespace

juce::String SampleStore::stagingFileName(const juce::String& address)
{
    // The sum wraps at 32 bits, which is harmless: a start of 0xFFFFFFFF gives 0xFFFFFFFF, then 0,
    // then 1. Names for one address repeat only after 2^32 calls. Relaxed order is enough because
    // only the distinct counter values matter.
    const auto value = stagingStart() + stagingCounter.fetch_add(1, std::memory_order_relaxed);
    const auto token = (static_cast<juce::uint64>(stagingStart()) << 32) | value;
    return project::stagingFileName(address + ".wav", static_cast<int>(::getpid()), token);
}

bool SampleStore::isStoreStagingName(const juce::String& fileName)
{
    if (isStagingTempFile(fileName))
        return true;
    // What earlier versions staged: the address, "_temp" and 8 hex digits. No other file is
    // named by a content address.
    return isLegacyStagingName(fileName) && fileName.endsWith(".wav") &&
           isValidContentHash(fileName.upToLastOccurrenceOf("_temp", false, false));
}

bool SampleStore::ensureFolder(const juce::String& folder)
{
    if (folder.isEmpty())
        return false;
    const juce::File dir(folder);
    if (dir.isDirectory())
        return true;
    // The result is ignored and the folder is looked up again, so another instance creating it at
    // the same moment still counts as success.
    dir.createDirectory();
    return dir.isDirectory();
}

juce::File SampleStore::entryFile(const juce::String& folder, const juce::String& address)
{
    return juce::File(folder).getChildFile(address + ".wav");
}

void SampleStore::touch(const juce::File& entry)
{
    const auto modified = entry.getLastModificationTime().toMilliseconds();
    const auto now = juce::Time::currentTimeMillis();
    // An entry seen 23 hours ago is left alone and one seen 25 hours ago is updated, which spares
    // a disk write on frequent use. A time in the future gives a negative age and is also left
    // alone.
    if (now == 0 || now - modified < touchIntervalMs)
        return;
    entry.setLastModificationTime(juce::Time(now));
}

// Succeeds without writing when the entry already holds these bytes. `address` must be the hash of
// `bytes`: only its form is checked here, not that it matches.
LoadResult SampleStore::put(const juce::String& folder, const juce::String& address, const juce::MemoryBlock& bytes)
{
    if (!isValidContentHash(address))
        return fail("bad hash");
    if (bytes.getSize() == 0)
        return fail("empty entry");
    if (!ensureFolder(folder))
        return fail("store unavailable");

    const auto entry = entryFile(folder, address);
    const auto size = static_cast<int64_t>(bytes.getSize());
    if (entry.existsAsFile() && entry.getSize() == size)
    {
        // For a path already in the set, the equal size is taken as proof enough and the file is
        // not read.
        if (isVerified(entry))
        {
            touch(entry);
            return ok();
        }
        // The entry may come from another process or an earlier run, so its content has to match
        // the address before it is kept. A mismatch falls through and the entry is replaced.
        juce::MemoryBlock existing;
        if (readWhole(entry, size, existing) && contentHashHex(existing) == address)
        {
            markVerified(entry, true);
            touch(entry);
            return ok();
        }
    }

    // Cleared before the write, so a failed replacement leaves the entry to be hashed again by the
    // next put().
    markVerified(entry, false);
    // A sibling lies in the same folder as the entry, which lets the rename replace it without
    // copying data.
    const auto staging = entry.getSiblingFile(stagingFileName(address));
    const auto result = [&]() -> LoadResult {
        {
            juce::FileOutputStream out(staging, 16384);
            if (!out.openedOk())
                return fail("could not open a store temp");
            // The stream opens an existing file at its end, so leftovers under this name have to
            // be cut off first.
            out.setPosition(0);
            out.truncate();
            if (!out.write(bytes.getData(), bytes.getSize()))
                return fail("store write failed");
            // Small writes may still sit in the 16384-byte buffer; an error such as a full disk
            // can show up only after the flush. The enclosing block then closes the file before it
            // is renamed.
            out.flush();
            if (out.getStatus().failed())
                return fail("store write failed: " + out.getStatus().getErrorMessage());
        }
        // rename() replaces the entry in one step; the framework's move would delete it first.
        if (std::rename(staging.getFullPathName().toRawUTF8(), entry.getFullPathName().toRawUTF8()) == 0
            || (entry.existsAsFile() && entry.getSize() == size))
        {
            markVerified(entry, true);
            return ok();
        }
        return fail("could not rename the store entry into place");
    }();

    // After a successful rename the staging name is gone, so this clears up only after a failure,
    // whichever return was taken.
    if (staging.exists())
        staging.deleteFile();
    return result;
}

LoadResult SampleStore::verify(const juce::String& folder, const juce::String& address, int64_t size,
                               juce::MemoryBlock& out)
{
    // Emptied first, and again on each later failure, so the caller sees bytes only together with
    // success.
    out.reset();
    if (!isValidContentHash(address))
        return fail("bad hash");
    // The upper limit of 1 GiB also keeps `size` within the int that the read below takes.
    if (size < 1 || size > maxEntryBytes)
        return fail("bytes out of range");
    if (folder.isEmpty())
        return fail("no store");

    const auto entry = entryFile(folder, address);
    if (!entry.exists() || entry.isDirectory())
        return fail("missing");
    if (entry.getSize() != size)
        return fail("size mismatch");

    juce::FileInputStream in(entry);
    if (!in.openedOk())
        return fail("unreadable");
    out.setSize(static_cast<size_t>(size));
    if (in.read(out.getData(), static_cast<int>(size)) != size)
    {
        out.reset();
        return fail("short read");
    }
    // The hash is taken from the buffer the caller receives, not from a second read, so what was
    // checked is what is used. The set of verified paths is not consulted here.
    if (contentHashHex(out) != address)
    {
        out.reset();
        return fail("hash mismatch");
    }

    markVerified(entry, true);
    touch(entry);
    return ok();
}

std::vector<StoreEntryRow> SampleStore::listEntries(const juce::String& folder)
{
    std::vector<StoreEntryRow> rows;
    if (folder.isEmpty() || !juce::File(folder).isDirectory())
        return rows;

    // The store's own names are text; any other is no entry of it.
    for (const auto& entry : platform::listFolder(juce::File(folder), platform::ListedKinds::files, "*.wav").entries)
    {
        const auto& file = entry.file;
        const auto stem = file.getFileNameWithoutExtension();
        // Files that are neither entries nor staging files get no row, so the caller never sees
        // foreign WAV files as part of the store.
        if (isValidContentHash(stem))
        {
            StoreEntryRow row;
            row.hash = stem;
            row.bytes = juce::jmax<int64_t>(0, file.getSize());
            row.createdMs = file.getCreationTime().toMilliseconds();
            row.seenMs = file.getLastModificationTime().toMilliseconds();
            row.file = file;
            rows.push_back(row);
        }
        else if (isStoreStagingName(file.getFileName()))
        {
            StoreEntryRow row;
            row.bytes = juce::jmax<int64_t>(0, file.getSize());
            row.createdMs = file.getCreationTime().toMilliseconds();
            row.seenMs = file.getLastModificationTime().toMilliseconds();
            row.file = file;
            // The hash stays empty, so such a row has to be deleted by file through
            // deleteTempFile(), not by address.
            row.isTemp = true;
            rows.push_back(row);
        }
    }
    return rows;
}

// Carries on after a failure, so one locked file does not keep the others. Malformed addresses are
// skipped and entries that are already gone count as deleted.
LoadResult SampleStore::deleteEntries(const juce::String& folder, const juce::StringArray& addresses)
{
    if (folder.isEmpty())
        return fail("no store");

    int failed = 0;
    for (const auto& address : addresses)
    {
        if (!isValidContentHash(address))
            continue;
        const auto entry = entryFile(folder, address);
        // Forgotten before the delete, so a file that later appears under this name is hashed
        // before put() relies on it.
        markVerified(entry, false);
        if (entry.exists() && !entry.isDirectory() && !entry.deleteFile())
            ++failed;
    }
    if (failed > 0)
        return fail(juce::String(failed) + " entries could not be deleted");
    return ok();
}

LoadResult SampleStore::deleteTempFile(const juce::String& folder, const juce::File& file)
{
    // The file must lie directly in the store folder and bear a staging name, which keeps a wrong
    // path from deleting something else. A file that has already gone is a success.
    if (folder.isEmpty() || file.getParentDirectory() != juce::File(folder)
        || !isStoreStagingName(file.getFileName()))
        return fail("not a store temp");
    if (file.exists() && !file.isDirectory() && !file.deleteFile())
        return fail("could not delete " + file.getFileName());
    return ok();
}
} // namespace ovra::project
