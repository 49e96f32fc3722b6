#pragma once

// What the scanner children of this process are doing, read from /proc: a test that must act
// while a child is inside a plug-in waits for that instead of for a while.
#include <juce_core/juce_core.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ovra::test
{
inline std::string procText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the process has a file whose path contains `name` mapped: a scanner child that
// has loaded that plug-in.
inline bool processHasMapped(juce::int64 pid, const std::string& name)
{
    return procText("/proc/" + std::to_string(pid) + "/maps").find(name) != std::string::npos;
}

// The processes whose parent is this process.
inline std::vector<juce::int64> childProcesses()
{
    std::vector<juce::int64> children;
    for (const auto& entry : juce::File("/proc").findChildFiles(juce::File::findDirectories, false))
    {
        const auto pid = entry.getFileName().getLargeIntValue();
        if (pid <= 0)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and brackets, the rest not.
        const auto stat = procText("/proc/" + std::to_string(pid) + "/stat");
        const auto nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(nameEnd + 1));
        std::string state;
        long long parent = 0;
        if (rest >> state >> parent && parent == static_cast<long long>(::getpid()))
            children.push_back(pid);
    }
    return children;
}

// Whether some child of this process, other than those given, has the plug-in `name` loaded.
inline bool someChildHasMapped(const std::string& name, const std::vector<juce::int64>& except = {})
{
    for (const auto pid : childProcesses())
        if (std::find(except.begin(), except.end(), pid) == except.end() && processHasMapped(pid, name))
            return true;
    return false;
}
} // namespace ovra::test
