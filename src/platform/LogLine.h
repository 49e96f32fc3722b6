#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// Writes one diagnostic line to standard error, "[Ovra:<area>] <text>", and flushes it so
// that it survives a crash that follows.
void logLine(const char* area, const juce::String& text);
} // namespace ovra::platform
