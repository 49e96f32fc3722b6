#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// The framework's JSON writer escapes a character beyond the 16-bit range as a pair of "\u"
// surrogate escapes, and its reader takes each escape of such a pair for a character of its own,
// so a drum emoji in a name comes back as two broken characters. This joins every escaped pair
// of a high and a low surrogate into the character it stands for, written as itself; other
// escapes (an escaped backslash before "u" included) and unpaired surrogates stay as they are.
// Applied to what the framework writes and to JSON text before the framework reads it.
juce::String joinJsonSurrogatePairs(const juce::String& json);

// The code unit of the "\uXXXX" escape whose backslash is at `p`, or -1 when none starts there.
int jsonEscapedUnitAt(const char* p);
bool isHighSurrogate(int unit);
bool isLowSurrogate(int unit);
} // namespace ovra::platform
