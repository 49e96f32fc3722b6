#pragma once

#include <juce_core/juce_core.h>

namespace ovra::disk
{
// The outcome of every disk operation: bad input comes back here, never as an exception.
struct DiskResult
{
    bool ok = true;
    juce::String message; // empty on success

    static DiskResult success() { return {}; }
    static DiskResult failure(const juce::String& text) { return {false, text}; }
};
} // namespace ovra::disk
