#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The two steps every ensure operation of the project tree is made of. Neither ever
// reorders, removes or overwrites anything, so an ensure built from them can run any
// number of times. Both write with no undo manager.
namespace ovra
{
// The parent's first child of that type; a new one appended as its last child when
// there is none. An invalid parent gives an invalid tree.
juce::ValueTree ensureChild(juce::ValueTree& parent, const juce::Identifier& type);

// Writes the value only when the property is missing.
void ensureProperty(juce::ValueTree& tree, const juce::Identifier& property, const juce::var& value);
} // namespace ovra
