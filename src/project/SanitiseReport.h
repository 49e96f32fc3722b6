#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::project
{
// What a load-time repair changed: one note per value reset, clamped or filled in (repaired)
// and per node or entry removed (dropped), each "<path>: <message>", in the order made.
struct SanitiseReport
{
    int32_t repaired = 0;
    int32_t dropped = 0;
    juce::StringArray notes;
};

void addRepairNote(SanitiseReport& report, const juce::String& path, const juce::String& message);
void addDropNote(SanitiseReport& report, const juce::String& path, const juce::String& message);
} // namespace ovra::project
