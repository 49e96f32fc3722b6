#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::project
{
// How an export, a capture or a disk export ended, as its listeners hear it.
struct ExportResult
{
    bool ok = false;
    juce::String error;          // empty on success
    juce::String jobName;        // "Export Pad", "Export Stems", "Record Beat", ...
    juce::String detail;         // the target's file name without extension
    juce::StringArray files;     // full paths of the files kept, in writing order
    juce::StringArray warnings;
    int64_t clippedSamples = 0;
    int stemCount = 0;
    bool cancelled = false;
    juce::String notice;
};
} // namespace ovra::project
