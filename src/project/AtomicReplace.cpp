#include "project/AtomicReplace.h"

#include "platform/AtomicFileWrite.h"
#include "project/FileNames.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

namespace ovra::project
{
juce::File stagingSiblingFor(const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    const auto name = target.getFileName();
    const auto self = static_cast<int>(::getpid());
    // One generator per thread: saves, autosaves and owner heartbeats stage files from different
    // threads at once, and the framework's shared generator is not safe to share. The seed mixes
    // the thread in, so two threads started in the same tick draw different names.
    thread_local juce::Random random(juce::Time::getHighResolutionTicks() ^
                                     static_cast<juce::int64>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    for (;;)
    {
        const auto token = static_cast<juce::uint64>(random.nextInt64());
        const auto sibling = folder.getChildFile(stagingFileName(name, self, token));
        if (!sibling.exists())
            return sibling;
    }
}

namespace
{
// The descriptor still names the file at `path` (it was not unlinked or replaced meanwhile).
bool descriptorNamesPath(int descriptor, const juce::File& path)
{
    struct stat open{};
    struct stat named{};
    return ::fstat(descriptor, &open) == 0 && ::stat(path.getFullPathName().toRawUTF8(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
} // namespace

StagingClaim::StagingClaim(const juce::File& staging)
{
    const int descriptor = ::open(staging.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // A sweep that found the file unclaimed holds the lock while it unlinks: once the lock is
    // ours, the file must still be the one at the name.
    if (::flock(descriptor, LOCK_EX) != 0 || !descriptorNamesPath(descriptor, staging))
    {
        ::close(descriptor);
        return;
    }
    mDescriptor = descriptor;
}

StagingClaim::~StagingClaim()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
}

bool isProcessRunning(int processId)
{
    if (processId <= 0)
        return false;
    if (processId == static_cast<int>(::getpid()))
        return true;
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

bool deleteAbandonedStaging(const juce::File& staging, juce::int64 limitMs)
{
    const auto writer = stagingWriterOf(staging.getFileName());
    if (writer == 0)
        return false;
    const int descriptor = ::open(staging.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    bool deleted = false;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && descriptorNamesPath(descriptor, staging))
    {
        struct stat status{};
        const bool old = ::fstat(descriptor, &status) != 0 ||
                         static_cast<juce::int64>(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000 <= limitMs;
        if (old || !isProcessRunning(writer))
            deleted = ::unlink(staging.getFullPathName().toRawUTF8()) == 0;
    }
    ::close(descriptor);
    return deleted;
}

bool replaceFileContent(const juce::File& target, const void* bytes, size_t size)
{
    return platform::writeFileAtomicallyVia(stagingSiblingFor(target), target, bytes, size);
}
} // namespace ovra::project
