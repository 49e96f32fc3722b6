#pragma once

#include <juce_core/juce_core.h>

namespace ovra
{
// The names chops get from their place among the pad's chops: "Chop 1", "Chop 2", ... A chop
// keeps a name given by hand; one named by its place is renamed when its place changes.

// The name of the chop at the index (from 0).
juce::String chopNameAt(int index);

// Whether the label is a name by place: "Chop " and digits only.
bool isChopNameByPlace(const juce::String& label);
} // namespace ovra
