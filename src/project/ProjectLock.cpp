#include "project/ProjectLock.h"

#include "platform/Utf8Text.h"

#include <xxhash.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ovra::project
{
namespace
{
constexpr size_t maxLockBytes = 4096;
// Two readings of one process's start time differ by less than this.
constexpr int64_t startTolerance = 2000;

std::mutex& instancesMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The documents of this process that hold or may hold a lock.
std::set<juce::String>& liveInstances()
{
    static std::set<juce::String> instances;
    return instances;
}

bool instanceLives(const juce::String& instance)
{
    const std::lock_guard lock(instancesMutex());
    return liveInstances().count(instance) > 0;
}

bool processExists(int pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// When process `pid` started, from the system's process table: ms since 1970, 0 when unknown.
int64_t processStartedMs(int pid)
{
    const auto stat = juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString();
    const int close = stat.lastIndexOfChar(')');
    if (close < 0)
        return 0;
    // Fields after the name: state is field 3, start time (in clock ticks after boot) field 22.
    juce::StringArray fields;
    fields.addTokens(stat.substring(close + 1).trim(), " ", "");
    fields.removeEmptyStrings();
    if (fields.size() < 20)
        return 0;
    const auto ticks = fields[19].getLargeIntValue();
    int64_t bootSeconds = 0;
    for (const auto& line : juce::StringArray::fromLines(juce::File("/proc/stat").loadFileAsString()))
        if (line.startsWith("btime "))
            bootSeconds = line.substring(6).trim().getLargeIntValue();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (bootSeconds <= 0 || perSecond <= 0 || ticks <= 0)
        return 0;
    return bootSeconds * 1000 + ticks * 1000 / perSecond;
}

const juce::String& thisHost()
{
    static const juce::String host = juce::SystemStats::getComputerName();
    return host;
}

int64_t thisProcessStartedMs()
{
    static const int64_t started = processStartedMs(static_cast<int>(::getpid()));
    return started;
}

bool descriptorNamesPath(int descriptor, const juce::File& path)
{
    struct stat open{};
    struct stat named{};
    return ::fstat(descriptor, &open) == 0 && ::lstat(path.getFullPathName().toRawUTF8(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The lines of the mark that are text: another program's mark (or a cut one, which may end
// inside a character) is bytes, and only what is text of it is read.
juce::StringArray textLinesOf(const char* bytes, size_t size)
{
    juce::StringArray lines;
    for (size_t start = 0; start < size;)
    {
        const auto* found = static_cast<const char*>(std::memchr(bytes + start, '\n', size - start));
        const auto end = found != nullptr ? static_cast<size_t>(found - bytes) : size;
        auto length = end - start;
        if (length > 0 && bytes[start + length - 1] == '\r')
            --length;
        if (auto line = platform::utf8TextFromBytes(bytes + start, length))
            lines.add(*line);
        start = end + 1;
    }
    return lines;
}

std::optional<ProjectLockHolder> parseHolder(int descriptor)
{
    char bytes[maxLockBytes];
    const auto got = ::pread(descriptor, bytes, sizeof(bytes), 0);
    return ProjectLock::holderOfMark(bytes, got > 0 ? static_cast<size_t>(got) : 0);
}

// Without the system's lock: whether the holder written in the file still runs.
bool holderRuns(const ProjectLockHolder& holder)
{
    if (holder.host != thisHost())
        return true; // another machine's process cannot be looked at
    if (holder.pid == static_cast<int>(::getpid()))
        return instanceLives(holder.instance);
    if (!processExists(holder.pid))
        return false;
    const auto started = processStartedMs(holder.pid);
    return holder.processStartedMs <= 0 || started <= 0 ||
           std::abs(started - holder.processStartedMs) < startTolerance;
}

juce::String holderText(const juce::String& instance)
{
    return "pid=" + juce::String(static_cast<int>(::getpid())) + "\r\nhost=" + thisHost() +
           "\r\nstarted=" + juce::String(thisProcessStartedMs()) +
           "\r\nopened=" + juce::String(juce::Time::currentTimeMillis()) + "\r\ninstance=" + instance + "\r\n";
}
} // namespace

ProjectLockHolder ProjectLock::holderOfMark(const void* data, size_t size)
{
    ProjectLockHolder holder;
    for (const auto& line : textLinesOf(static_cast<const char*>(data), size))
    {
        if (line.startsWith("pid="))
            holder.pid = line.substring(4).getIntValue();
        else if (line.startsWith("host="))
            holder.host = line.substring(5).trim();
        else if (line.startsWith("started="))
            holder.processStartedMs = line.substring(8).getLargeIntValue();
        else if (line.startsWith("opened="))
            holder.openedMs = line.substring(7).getLargeIntValue();
        else if (line.startsWith("instance="))
            holder.instance = line.substring(9).trim();
    }
    return holder;
}

juce::String ProjectLockHolder::describe() const
{
    juce::String text = pid > 0 ? "process " + juce::String(pid) : juce::String("a process");
    if (host.isNotEmpty())
        text << " on " << host;
    if (openedMs > 0)
    {
        const juce::Time opened(openedMs);
        const bool today = juce::Time::getCurrentTime().formatted("%Y%m%d") == opened.formatted("%Y%m%d");
        text << ", open since " << opened.formatted(today ? "%H:%M" : "%d %b %H:%M");
    }
    return text;
}

ProjectLock::ProjectLock()
    : mInstance(juce::Uuid().toString())
{
    const std::lock_guard lock(instancesMutex());
    liveInstances().insert(mInstance);
}

ProjectLock::~ProjectLock()
{
    release();
    const std::lock_guard lock(instancesMutex());
    liveInstances().erase(mInstance);
}

juce::File ProjectLock::lockFileFor(const juce::File& project)
{
    const auto name = project.getFileName();
    const auto plain = "." + name + ".lock";
    if (plain.getNumBytesAsUTF8() <= maxLockNameBytes)
        return project.getSiblingFile(plain);
    // A name near the file system's limit: cut, with a hash of the whole name, so that every
    // project the program can save has a mark, and two long names that share their start have
    // two.
    const auto whole = name.toStdString();
    const auto hash = juce::String::toHexString(static_cast<juce::int64>(XXH64(whole.data(), whole.size(), 0)))
                          .paddedLeft('0', 16);
    const auto room = maxLockNameBytes - (1 + 1 + hash.getNumBytesAsUTF8() + 5);
    juce::String kept;
    size_t used = 0;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto size = juce::CharPointer_UTF8::getBytesRequiredFor(*p);
        if (used + size > room)
            break;
        kept += juce::String::charToString(*p);
        used += size;
    }
    return project.getSiblingFile("." + kept + "~" + hash + ".lock");
}

std::optional<ProjectLockHolder> ProjectLock::liveHolderAt(const juce::File& lockFile) const
{
    const int descriptor = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return std::nullopt;
    std::optional<ProjectLockHolder> holder;
    if (::flock(descriptor, LOCK_SH | LOCK_NB) == 0)
        holder = std::nullopt; // nobody holds it: what the file says is a crashed program's
    else if (errno == EWOULDBLOCK)
        holder = parseHolder(descriptor);
    else if (auto written = parseHolder(descriptor); written && holderRuns(*written))
        holder = written; // no system lock here: the holder's process tells
    ::close(descriptor);
    return holder;
}

std::optional<ProjectLockHolder> ProjectLock::otherHolder(const juce::File& project) const
{
    if (project.getFullPathName().isEmpty() || holds(project))
        return std::nullopt;
    auto holder = liveHolderAt(lockFileFor(project));
    if (holder && holder->instance == mInstance)
        return std::nullopt;
    return holder;
}

std::optional<ProjectLockHolder> ProjectLock::acquire(const juce::File& project, bool takeOver)
{
    if (holds(project))
        return std::nullopt;
    release();
    if (project.getFullPathName().isEmpty())
        return std::nullopt;
    const auto lockFile = lockFileFor(project);
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        if (auto holder = otherHolder(project); holder && !takeOver)
            return holder;

        // The mark is written whole under another name and then put in place, so that nobody
        // reads half of it.
        const auto staged = lockFile.getSiblingFile(lockFile.getFileName() + "-" +
                                                    juce::String::toHexString(juce::Random().nextInt64()));
        const int descriptor =
            ::open(staged.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (descriptor < 0)
            return std::nullopt; // a folder the program cannot write into: no mark
        const auto text = holderText(mInstance);
        const auto size = text.getNumBytesAsUTF8();
        const bool written = ::write(descriptor, text.toRawUTF8(), size) == static_cast<ssize_t>(size);
        ::flock(descriptor, LOCK_EX | LOCK_NB);
        // A free name is taken only while it is free; a stale or taken-over mark is replaced.
        const auto from = staged.getFullPathName().toStdString();
        const auto to = lockFile.getFullPathName().toStdString();
        bool placed = false;
        if (written && ::link(from.c_str(), to.c_str()) == 0)
            placed = true;
        else if (written && errno == EEXIST)
        {
            if (auto holder = otherHolder(project); holder && !takeOver)
            {
                ::close(descriptor);
                ::unlink(from.c_str());
                return holder; // another program took it meanwhile
            }
            placed = ::rename(from.c_str(), to.c_str()) == 0;
        }
        ::unlink(from.c_str());
        if (!placed)
        {
            ::close(descriptor);
            return std::nullopt;
        }
        if (descriptorNamesPath(descriptor, lockFile))
        {
            mDescriptor = descriptor;
            mProject = project;
            mLockFile = lockFile;
            return std::nullopt;
        }
        ::close(descriptor); // another program put its mark there meanwhile: look again
    }
    return otherHolder(project);
}

void ProjectLock::release()
{
    if (mDescriptor < 0)
        return;
    if (descriptorNamesPath(mDescriptor, mLockFile))
        ::unlink(mLockFile.getFullPathName().toRawUTF8());
    ::close(mDescriptor);
    mDescriptor = -1;
    mProject = juce::File();
    mLockFile = juce::File();
}

bool ProjectLock::holds(const juce::File& project) const
{
    return mDescriptor >= 0 && project == mProject && descriptorNamesPath(mDescriptor, mLockFile);
}
} // namespace ovra::project
