/*
 * Writes a diagnostic line to standard error, tagged with its area.
 */
#include "platform/LogLine.h"

#include <iostream>

namespace ovra::platform
{
void logLine(const char* area, const juce::String& text)
{
    std::cerr << "[Ovra:" << area << "] " << text << std::endl;
}
} // namespace ovra::platform
