#pragma once

#include "ui/editor/PhysicalKey.h"

#include <juce_core/juce_core.h>

namespace ovra
{
// The short text of a key for the hints on face controls: letters and punctuation of the US
// layout, digits, "SPACE", arrows, "NUM 3" for keypad keys; empty for no key.
juce::String keyHintText(PhysicalKey key);
} // namespace ovra
