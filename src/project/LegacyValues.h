#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// How every reader of the earlier generations' "config.json" takes values out of it, so that
// defaults and conversions are the same everywhere. A member counts as present when the
// object has it at all, also with a null value; a present null converts like null (0, "",
// false), it does not take the default.
namespace ovra::project
{
// The object has a member of that name (false when the value is not an object).
bool legacyHas(const juce::var& object, const char* name);

// A copy of the member's value, or a void value.
juce::var legacyVar(const juce::var& object, const char* name);
juce::String legacyString(const juce::var& object, const char* name, const juce::String& fallback);
double legacyDouble(const juce::var& object, const char* name, double fallback);
// The member's number truncated toward zero; a number beyond the 32-bit range is held at its
// end, and a value that is not a finite number gives 0.
int legacyInt(const juce::var& object, const char* name, int fallback);
bool legacyBool(const juce::var& object, const char* name, bool fallback);

// A number as it is read from "config.json" made a 32-bit int by the rule of legacyInt.
int legacyIntFromDouble(double value);

// Any value made a 32-bit int the same way (texts through their number, flags 0 or 1).
int legacyIntOf(const juce::var& value);

// A decimal number at the start of a text, as the C library's atoi reads it (leading blanks,
// a sign, digits; 0 when there are none), held within the 32-bit range.
int legacyAtoi(const juce::String& text);
} // namespace ovra::project
