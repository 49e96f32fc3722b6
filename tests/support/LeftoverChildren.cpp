#include "support/LeftoverChildren.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ovra::test
{
namespace
{
struct ProcessStatus
{
    char state = '?';
    long parent = 0;
};

// The whole of a small file of /proc, or "" when it cannot be read. A process may end while
// its files are read (the read then fails with ESRCH), so the read answers and never throws.
std::string readProcFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char chunk[4096];
    for (;;)
    {
        const auto got = ::read(fd, chunk, sizeof chunk);
        if (got > 0)
        {
            text.append(chunk, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            text.clear();
        break;
    }
    ::close(fd);
    return text;
}

// From /proc/<pid>/stat: "pid (name) state ppid ...", where the name may hold spaces and
// parentheses (the last ')' ends it).
bool readProcessStatus(const std::string& pid, ProcessStatus& status)
{
    const std::string text = readProcFile("/proc/" + pid + "/stat");
    const auto nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    std::istringstream rest(text.substr(nameEnd + 1));
    return static_cast<bool>(rest >> status.state >> status.parent);
}

std::string readCommandLine(const std::string& pid)
{
    std::string text = readProcFile("/proc/" + pid + "/cmdline");
    for (auto& c : text)
        if (c == '\0')
            c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}
} // namespace

std::vector<LeftoverChild> endLeftoverChildren()
{
    std::vector<LeftoverChild> leftovers;
    const long self = static_cast<long>(::getpid());
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return leftovers;
    std::vector<std::pair<pid_t, bool>> children; // and whether it still ran
    while (const dirent* entry = ::readdir(processes))
    {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        ProcessStatus status;
        if (!readProcessStatus(name, status) || status.parent != self)
            continue;
        const auto pid = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
        const bool running = status.state != 'Z' && status.state != 'X';
        if (running)
            leftovers.push_back({static_cast<int>(pid), readCommandLine(name)});
        children.emplace_back(pid, running);
    }
    ::closedir(processes);
    for (const auto& [pid, running] : children)
    {
        if (running)
            ::kill(pid, SIGKILL);
        reap(pid);
    }
    return leftovers;
}
} // namespace ovra::test
