#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// The outcome of putting a sound on a pad: ok, or the reason it failed (empty when ok).
struct LoadResult
{
    bool ok = false;
    juce::String error;

    static LoadResult success() { return {true, {}}; }
    static LoadResult failure(const juce::String& text) { return {false, text}; }
};
} // namespace ovra
