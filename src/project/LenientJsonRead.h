#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra::project
{
// The lenient rules by which the project file's JSON (manifest, edit lists, history index)
// is read: a member of the wrong kind never fails a load, it takes a default.

// 32-bit integer: an integer that fits, a finite real truncated toward zero when it fits,
// else the fallback (flags, texts, null, arrays and objects included).
int intFromVar(const juce::var& value, int fallback);

// 64-bit integer: an integer as it is, a finite real in [-2^63, 2^63) truncated, else 0.
int64_t int64FromVar(const juce::var& value);

// Real: any finite number, else 0.
double realFromVar(const juce::var& value);

// Flag: a boolean as it is, a number is true unless 0, anything else false.
bool flagFromVar(const juce::var& value);

// Text: a string as it is, a number or flag in the JSON library's text form, empty for
// null, missing, arrays and objects.
juce::String textFromVar(const juce::var& value);

// Hexadecimal (for "crc32"): every hex digit of the text shifts into a 32-bit value from
// the right, other characters are skipped. With numbersAsText a number is read through its
// decimal text; without it only strings count and everything else is 0.
uint32_t hexFromVar(const juce::var& value, bool numbersAsText);
} // namespace ovra::project

