#include "platform/ProgramArguments.h"

#include "platform/FolderLinks.h"
#include "platform/LogLine.h"
#include "platform/Utf8Text.h"

#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>

namespace ovra::platform
{
namespace
{
// The texts that stand for arguments in folders of odd names, for as long as the program runs.
std::deque<std::string>& linkedArguments()
{
    static std::deque<std::string> texts;
    return texts;
}

std::string absoluteBytes(const char* argument)
{
    if (argument[0] == '/')
        return argument;
    std::string folder(4096, '\0');
    if (::getcwd(folder.data(), folder.size()) == nullptr)
        return argument;
    folder.resize(std::strlen(folder.c_str()));
    return folder + "/" + argument;
}
} // namespace

std::vector<const char*> utf8ProgramArguments(int argc, const char* const* argv)
{
    std::vector<const char*> kept;
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv[i];
        const bool isText = argument != nullptr && utf8TextFromBytes(argument, std::strlen(argument)).has_value();
        if (isText)
            kept.push_back(argument);
        else if (i == 0)
            kept.push_back("Ovra");
        else if (argument == nullptr)
            continue;
        else if (const auto usable = usablePathOfBytes(absoluteBytes(argument)); usable.usable())
        {
            // A file in a folder whose name is not text: named through its folder link.
            linkedArguments().push_back(usable.file.getFullPathName().toStdString());
            kept.push_back(linkedArguments().back().c_str());
            logLine("App", "Command-line argument " + juce::String(i) + " is not UTF-8 text; it is read as " +
                               usable.file.getFullPathName());
        }
        else
            logLine("App", "Left out command-line argument " + juce::String(i) + ": it is not UTF-8 text");
    }
    return kept;
}
} // namespace ovra::platform
