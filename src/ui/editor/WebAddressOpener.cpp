#include "ui/editor/WebAddressOpener.h"

#include "platform/LogLine.h"

#include <mutex>

namespace ovra::ui
{
namespace
{
std::mutex openerLock;

juce::String& openerProgram()
{
    static juce::String program;
    return program;
}
} // namespace

void setWebAddressOpenerProgram(const juce::String& program)
{
    const std::lock_guard<std::mutex> guard(openerLock);
    openerProgram() = program;
}

bool openWebAddress(const juce::String& address)
{
    const auto trimmed = address.trim();
    if (trimmed.isEmpty())
        return false;
    juce::String program;
    {
        const std::lock_guard<std::mutex> guard(openerLock);
        program = openerProgram().isNotEmpty() ? openerProgram() : juce::String("xdg-open");
    }
    // The argument vector goes to the program as it is. The child runs on: letting go of it
    // here only closes our end.
    juce::ChildProcess child;
    if (child.start(juce::StringArray{program, trimmed}, 0))
        return true;
    platform::logLine("Editor", "could not start " + program + " for a web address");
    return false;
}
} // namespace ovra::ui
