#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace ovra
{
// "C", "C#", ... "B": the twelve pitch-class names, sharps only, index 0 = C.
const std::array<juce::String, 12>& pitchClassNames();

// The 24 key names that key menus list, in pairs per pitch class: "C", "Cm", "C#", "C#m", ... "Bm".
// Built once on first use (thread-safe) and kept until the program ends.
const juce::StringArray& keyNameTable();
juce::StringArray buildKeyNameTable();

// The name of a key: pitch class taken modulo 12 (non-negative), followed by "m" for minor.
juce::String keyName(int pitchClass, bool minor);

// The key moved by `semitones`, e.g. "Am" + 3 = "Cm". Text that is not a key name (flats, lower
// case, anything else) comes back unchanged; empty text stays empty.
juce::String transposeKeyName(const juce::String& key, int semitones);
} // namespace ovra
