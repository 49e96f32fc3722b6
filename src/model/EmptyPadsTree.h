#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// A pads tree of four banks of eight bare pads, bank A active and bank-relative MIDI trigger
// mapping: what an imported project's pads are filled into.
juce::ValueTree makeEmptyPadsTree();

// An imported project's root: a projectState whose metadata holds the name, the tempo and the
// time of the import (ISO 8601); the importer appends the pads and the rest.
juce::ValueTree makeImportedProjectState(const juce::String& name, double bpm);
} // namespace ovra
