#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::project
{
// How an export ended; what the document's listeners receive with exportFinished.
struct ExportResult
{
    bool ok = false;
    juce::String error;          // empty on success
    juce::String jobName;        // "SP-1200 disk", "SP-1200 HFE", ...
    juce::String detail;         // the target's file name without extension
    juce::StringArray files;     // full paths of the files kept, in writing order
    juce::StringArray warnings;  // notes for the user
    int64_t clippedSamples = 0;
    int stemCount = 0;
    bool cancelled = false;
    juce::String notice;         // a toast text for some failures; may stay empty
};
} // namespace ovra::project
