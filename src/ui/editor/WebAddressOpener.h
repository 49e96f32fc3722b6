#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// Opens a web address (or a folder) with the desktop's opener: starts the opener program
// ("xdg-open" unless replaced) with the address as its one argument, never through a shell,
// so that nothing in the address is run as a command. Returns whether the opener started.
bool openWebAddress(const juce::String& address);

// The opener program (tests point it at a stand-in); empty restores "xdg-open".
void setWebAddressOpenerProgram(const juce::String& program);
} // namespace ovra::ui
