// The framework's X window system lives in this file alone: its headers bring the X library's
// macros, which the rest of the program keeps away from.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "plugin/PluginDisplay.h"
#include "processor/PluginProcessor.h"

#include <cstdlib>
#include <cstring>

namespace ovra::plugin
{
namespace
{
// Loading the plug-in, before the format's factory makes its first instance (and with it the
// framework's message thread, which opens the display DISPLAY names): without a display named,
// none is named on purpose, so that nothing connects to display 0. Unloading it gives the host
// its environment back.
struct DefaultDisplayGuard
{
    DefaultDisplayGuard()
    {
        const char* named = std::getenv("DISPLAY");
        if (named == nullptr || *named == '\0')
            set = ::setenv("DISPLAY", noDisplayName, 1) == 0;
    }
    ~DefaultDisplayGuard()
    {
        const char* named = std::getenv("DISPLAY");
        if (set && named != nullptr && std::strcmp(named, noDisplayName) == 0)
            ::unsetenv("DISPLAY");
    }
    bool set = false;
};

const DefaultDisplayGuard defaultDisplayGuard;
} // namespace

void closeDisplayWhileNoEditorIsOpen()
{
    auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windows == nullptr || windows->getDisplay() == nullptr || PluginProcessor::isAnyEditorOpen())
        return;
    juce::XWindowSystem::deleteInstance();
}
} // namespace ovra::plugin
