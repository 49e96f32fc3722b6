#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// The time signature a segment is written in, as stored: a text of the form
// numerator, slash, denominator. "4/4" when the property is missing or the node is
// invalid. No side effect.
juce::String readTimeSignature(const juce::ValueTree& segment);
} // namespace ovra
