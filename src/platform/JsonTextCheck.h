#pragma once

#include <juce_core/juce_core.h>

namespace ovra::util
{
// What makes JSON text unsafe for the framework's parser before it reads a byte of it: objects
// and arrays nested deeper than a limit (its reader recurses once per level), an integer whose
// digits exceed the 64-bit range, or an exponent of more than four digits (its number reader
// overflows an int on either). Brackets and digits inside strings do not count.
enum class JsonTextProblem
{
    none,
    nestedTooDeep,
    numberOutOfRange,
};

JsonTextProblem checkJsonText(const juce::String& text, int maxNestingDepth);
} // namespace ovra::util
