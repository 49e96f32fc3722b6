#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::project
{
// The 13 top-level children of `projectState` this version knows.
bool isKnownTopLevelType(const juce::Identifier& type);

// Finds the first child of `type` of the live root (appending an empty one when there is
// none) and replaces its properties and children with copies of `source`'s; an invalid
// source empties it. The child object itself survives, so its listeners stay attached.
// No undo manager. Returns the live child.
juce::ValueTree replaceLiveChild(juce::ValueTree& liveRoot, const juce::Identifier& type, const juce::ValueTree& source);
} // namespace ovra::project
