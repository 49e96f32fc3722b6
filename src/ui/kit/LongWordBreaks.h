#pragma once

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// A box's text with every run of more than `maxChars` characters without a space (a long file
// name, a path) broken onto further lines, so the box wraps it within its width instead of
// growing past the window and cutting it at its edge. Nothing else changes.
juce::String breakLongWords(const juce::String& text, int maxChars);
} // namespace ovra::ui
