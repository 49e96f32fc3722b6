#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// A pads tree of four banks of eight bare pads, bank A active and bank-relative MIDI trigger
// mapping: what an imported project's pads are filled into.
juce::ValueTree makeEmptyPadsTree();
} // namespace ovra
