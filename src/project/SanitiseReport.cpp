/*
 * Both helpers append to one list but raise separate counters, so notes stay in order while
 * repairs and drops are told apart.
 */
#include "project/SanitiseReport.h"

namespace ovra::project
{
void addRepairNote(SanitiseReport& report, const juce::String& path, const juce::String& message)
{
    ++report.repaired;
    report.notes.add(path + ": " + message);
}

void addDropNote(SanitiseReport& report, const juce::String& path, const juce::String& message)
{
    ++report.dropped;
    report.notes.add(path + ": " + message);
}
} // namespace ovra::project
