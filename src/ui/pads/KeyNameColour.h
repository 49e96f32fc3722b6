#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra
{
// The colour of a key name: one colour per note for major keys ("C" .. "B", sharps only) and a
// darker one per note for minor keys (the name followed by "m"); transparent for any other text.
//
// (The library browser's key colours take this place once they exist.)
juce::Colour keyNameColour(const juce::String& key);
} // namespace ovra
