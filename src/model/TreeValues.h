#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

// Safe readings of values that come from project files. A file may hold any kind of
// value under any property (a text where a number belongs, a double far beyond the
// range of an int), so these conversions never overflow: they saturate instead.
namespace ovra
{
// The leading integer of a text: optional white space, an optional sign and the
// decimal digits up to the first other character; 0 when there are no digits.
// Saturates at the limits of 64 bits.
int64_t leadingInteger(const juce::String& text);
// The same, read from p up to the text's end.
int64_t leadingInteger(juce::String::CharPointerType p);

// A value read as a 64-bit integer: numbers truncate towards zero (NaN gives 0, values
// beyond 64 bits saturate), texts give their leading integer, bools 0 or 1, anything
// else 0.
int64_t toInt64Saturating(const juce::var& value);

// As toInt64Saturating, clamped to the range of a 32-bit int.
int toIntSaturating(const juce::var& value);

// A double narrowed to float without leaving the float range: finite values beyond it
// become the largest float of their sign; infinities and NaN pass through.
float narrowToFloat(double value);

// A property read as an int with toIntSaturating; fallback when the property is missing.
int readInt(const juce::ValueTree& tree, const juce::Identifier& property, int fallback);

// A property read as a double; fallback when the property is missing.
double readDouble(const juce::ValueTree& tree, const juce::Identifier& property, double fallback);
} // namespace ovra
