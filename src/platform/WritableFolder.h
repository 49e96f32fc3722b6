#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// Whether new files can be made in the folder: it exists and the system lets this process write
// there. Unlike the framework's check, which passes every folder for root, a read-only disk or
// mount is found for every user.
bool canWriteInto(const juce::File& folder);

// Whether the file itself can be written, by the same rule.
bool canWriteFile(const juce::File& file);
} // namespace ovra::platform
