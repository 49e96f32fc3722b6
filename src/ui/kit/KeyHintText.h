#pragma once

#include "ui/kit/PhysicalKey.h"

#include <juce_core/juce_core.h>

namespace ovra::ui
{
// The short text of a key for the hints on face controls: digits, "SPACE", "RETURN", arrows,
// "NUM 3" for keypad keys, "L ALT" and the like; for letters and punctuation the character
// the current layout types (upper case), else the US key's; empty for no key.
juce::String keyHintText(PhysicalKey key);
} // namespace ovra::ui
