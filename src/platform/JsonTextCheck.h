#pragma once

#include <juce_core/juce_core.h>

namespace ovra::platform
{
// What makes JSON text unsafe for the framework's parser, which recurses once per nesting
// level and overflows while reading very long integers or exponents.
enum class JsonTextProblem
{
    none,
    tooDeep,          // objects and arrays nest deeper than the limit
    numberOutOfRange, // an integer beyond the 64-bit range, or an exponent of more than four digits
};

// Checks JSON text before it is parsed. Brackets and digits inside strings do not count.
JsonTextProblem checkJsonText(const juce::String& text, int maxDepth);
} // namespace ovra::platform
