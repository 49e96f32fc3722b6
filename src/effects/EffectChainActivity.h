#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// True when some `effectSlot` of the chain holds a known effect type and is not bypassed;
// false for an invalid or empty chain. Decides whether a mixer group is still in use.
bool chainHasActiveEffect(const juce::ValueTree& chain);
} // namespace ovra
