#include "platform/ProgramArguments.h"

#include "platform/LogLine.h"
#include "platform/Utf8Text.h"

#include <cstring>

namespace ovra::platform
{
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
        else
            logLine("App", "Left out command-line argument " + juce::String(i) + ": it is not UTF-8 text");
    }
    return kept;
}
} // namespace ovra::platform
