/*
 * Replaces files by renaming a finished sibling over them. The three public functions differ in
 * how they get the sibling's descriptor: a unique new file, a new file under a given name, or one
 * already written. Each then hands it to commitSibling, which owns the descriptor from there on
 * and does the shared last steps. Errors travel as text made from errno.
 */
#include "platform/AtomicFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra::platform
{
namespace
{
// Call it straight after the failed step, since any later system call may overwrite errno.
juce::String describeErrno(const char* step)
{
    return juce::String(step) + ": " + juce::String::fromUTF8(std::strerror(errno));
}

// Returns false in every case, so a caller can report and leave in one statement.
bool fail(juce::String* error, const juce::String& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

// Writes every byte, going on after short writes; false at the first error.
bool writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write(fd, bytes, size);
        if (written < 0)
        {
            // A signal that interrupts the call before any byte is written is no failure; the same
            // bytes are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
        {
            // A write of nothing sets no errno and would keep the loop going forever, so it is
            // turned into an error with a reason of its own.
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The new name is an entry of the folder, so the folder needs its own sync for the rename to last
// through a crash. The result is not reported, as the target has already been replaced by then.
void syncFolderOf(const juce::File& file)
{
    const int fd = ::open(file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// The error of a call that cannot write `size` bytes from `data` to `target`; empty when it can.
juce::String refusalFor(const juce::File& target, const void* data, size_t size)
{
    // Null data with a size of 0 is accepted and makes an empty file.
    if (data == nullptr && size > 0)
        return "no data";
    if (target.isDirectory())
        return "the target is a folder";
    return {};
}

// Writes the bytes to the open sibling, syncs and closes it and renames it over the target.
// Closes `fd` in every case; on failure removes the sibling.
bool commitSibling(int fd, const std::string& sibling, const juce::File& target, const void* data,
                   size_t size, juce::String* error)
{
    const bool written = writeAll(fd, static_cast<const char*>(data), size);
    // Each error text is taken before the next call, because the sync and the close can change
    // errno.
    const auto writeError = written ? juce::String() : describeErrno("write");
    const bool synced = written && ::fsync(fd) == 0;
    const auto syncError = (!written || synced) ? juce::String() : describeErrno("sync");
    const bool closed = ::close(fd) == 0;

    if (!written || !synced || !closed)
    {
        // Names the first step that failed. The close error is read here, ahead of the unlink that
        // could overwrite it.
        const auto text = !written ? writeError : (!synced ? syncError : describeErrno("close"));
        ::unlink(sibling.c_str());
        return fail(error, text);
    }
    if (::rename(sibling.c_str(), target.getFullPathName().toRawUTF8()) != 0)
    {
        const auto text = describeErrno("rename");
        ::unlink(sibling.c_str());
        return fail(error, text);
    }
    syncFolderOf(target);
    return true;
}
} // namespace

bool writeFileAtomically(const juce::File& target, const void* data, size_t size, juce::String* error)
{
    if (const auto refusal = refusalFor(target, data, size); refusal.isNotEmpty())
        return fail(error, refusal);

    // mkstemp overwrites the six X characters in place, so afterwards this string holds the
    // sibling's real path. Lying beside the target keeps both on one file system, which rename
    // requires.
    auto pattern = (target.getFullPathName() + ".XXXXXX").toStdString();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(error, describeErrno("create"));
    // A replaced file keeps its permissions; a new one is private to the user.
    struct stat existing
    {
    };
    // mkstemp creates the file for its owner alone; when there is no target, stat fails and that
    // mode stays.
    if (::stat(target.getFullPathName().toRawUTF8(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    return commitSibling(fd, pattern, target, data, size, error);
}

bool writeFileAtomicallyVia(const juce::File& staging, const juce::File& target, const void* data,
                            size_t size, juce::String* error)
{
    if (const auto refusal = refusalFor(target, data, size); refusal.isNotEmpty())
        return fail(error, refusal);

    const auto path = staging.getFullPathName().toStdString();
    // O_EXCL makes an existing staging file an error, and that file is left as it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(error, describeErrno("create"));
    return commitSibling(fd, path, target, data, size, error);
}

bool replaceWithSibling(const juce::File& written, const juce::File& target, juce::String* error)
{
    const auto path = written.getFullPathName().toStdString();
    if (target.isDirectory())
    {
        written.deleteFile();
        return fail(error, "the target is a folder");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(error, describeErrno("open"));
    // With a size of 0 the write loop does nothing, so a descriptor opened for reading is enough
    // to sync and rename.
    return commitSibling(fd, path, target, nullptr, 0, error);
}
} // namespace ovra::platform
