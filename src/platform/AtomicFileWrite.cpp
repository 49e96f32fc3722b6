#include "platform/AtomicFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra::platform
{
namespace
{
juce::String describeErrno(const char* step)
{
    return juce::String(step) + ": " + juce::String::fromUTF8(std::strerror(errno));
}

// Writes every byte, going on after short writes; false at the first error.
bool writeAll(int fd, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write(fd, bytes, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0)
        {
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

void syncFolderOf(const juce::File& file)
{
    const int fd = ::open(file.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

bool writeFileAtomically(const juce::File& target, const void* data, size_t size, juce::String* error)
{
    const auto fail = [error](const juce::String& text) {
        if (error != nullptr)
            *error = text;
        return false;
    };
    if (data == nullptr && size > 0)
        return fail("no data");
    if (target.isDirectory())
        return fail("the target is a folder");

    auto pattern = (target.getFullPathName() + ".XXXXXX").toStdString();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fail(describeErrno("create"));
    // A replaced file keeps its permissions; a new one is private to the user.
    struct stat existing{};
    if (::stat(target.getFullPathName().toRawUTF8(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);

    const bool written = writeAll(fd, static_cast<const char*>(data), size);
    const auto writeError = written ? juce::String() : describeErrno("write");
    const bool synced = written && ::fsync(fd) == 0;
    const auto syncError = (!written || synced) ? juce::String() : describeErrno("sync");
    const bool closed = ::close(fd) == 0;

    if (!written || !synced || !closed)
    {
        const auto text = !written ? writeError : (!synced ? syncError : describeErrno("close"));
        ::unlink(pattern.c_str());
        return fail(text);
    }
    if (::rename(pattern.c_str(), target.getFullPathName().toRawUTF8()) != 0)
    {
        const auto text = describeErrno("rename");
        ::unlink(pattern.c_str());
        return fail(text);
    }
    syncFolderOf(target);
    return true;
}
} // namespace ovra::platform
