#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The colour of a key name as the library writes it ("C" .. "B" with sharps, "m" appended for
// minor): one colour per note and mode from a fixed table; fully transparent (alpha 0) for any
// other text, which callers show in their plain text colour. The library's rows, the pad menu's
// key read-out and the waveform editor colour their keys with it.
juce::Colour parseKeyName(const juce::String& keyName);
} // namespace ovra::ui
