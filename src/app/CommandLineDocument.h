#pragma once

#include <juce_core/juce_core.h>

namespace ovra::app
{
// The absolute path of the first document named on a command line, or an empty text.
// A token counts when it begins with "/" or "~" (after trimming and one pair of enclosing
// quotes) and names an existing regular file with the extension ".ovra", ".sp12" or ".hfe",
// in any case. Relative paths, options, folders, devices and pipes are never taken.
juce::String documentFromCommandLine(const juce::String& commandLine);

// What to tell the user when a command line names no document that can be opened but does
// name a file (a token as above): the first such file and why it is not opened (missing, a
// folder, not a project). Empty when a document is named or no file is.
juce::String commandLineRefusal(const juce::String& commandLine);

// True for an existing regular file (not a folder, device, pipe or socket).
bool isRegularFile(const juce::File& file);
} // namespace ovra::app
