#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// The text of a URL part with '+' read as a space and its percent escapes decoded; the text as
// it stands (with '+' as a space) when the escapes decode to bytes that are not UTF-8 text
// ("%FF"). The framework's own decoder makes a string of such bytes unchecked, and the string
// functions then read past their end.
juce::String unescapedUrlText(const juce::String& text);
} // namespace ovra::platform
