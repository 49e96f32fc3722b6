#pragma once

#include <juce_core/juce_core.h>

namespace ovra::app
{
// The absolute path of the first document named on a command line, or an empty text.
// A token counts when it begins with "/" or "~" (after trimming and one pair of enclosing
// quotes) and names an existing regular file with the extension ".ovra", ".sp12" or ".hfe",
// in any case. Relative paths, options, folders, devices and pipes are never taken.
juce::String documentFromCommandLine(const juce::String& commandLine);

// True for an existing regular file (not a folder, device, pipe or socket).
bool isRegularFile(const juce::File& file);
} // namespace ovra::app
