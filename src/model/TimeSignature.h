#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace ovra
{
// The time signature a segment is written in, as stored: a text of the form
// numerator, slash, denominator. "4/4" when the property is missing or the node is
// invalid. No side effect.
juce::String readTimeSignature(const juce::ValueTree& segment);

// The two numbers of a time signature text as written: the leading integer before the
// first "/" (the whole text when there is none) and the leading integer after it (0 when
// there is no "/"), each 0 when it has no digits, and where the "/" stands (-1 for none).
// Every reader of a signature starts from this and applies its own rule for values that
// make no bar.
struct TimeSignatureParts
{
    int64_t numerator = 0;
    int64_t denominator = 0;
    int slashPosition = -1;
};
TimeSignatureParts parseTimeSignature(const juce::String& text);

// The bar rule of the pattern compiler: a numerator of 0 or below becomes 4, and so does a
// denominator of 0 or below or a missing one ("3" is 3/4, "3/0" is 3/4, "0/8" is 4/8,
// "/8" is 4/8).
TimeSignatureParts compiledBarSignature(const juce::String& text);
} // namespace ovra
