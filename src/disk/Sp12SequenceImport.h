#pragma once

#include "disk/Sp12Image.h"
#include "disk/SequenceRegion.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// The machine's decoded segments, songs and mixes as project trees. Whatever has no exact
// counterpart is approximated or dropped and said in the notes; nothing here fails.
namespace ovra::disk
{
// Appends a `segments` node to the sequencer node.
void importSp12Segments(const SequenceRegion& region, juce::ValueTree& sequencer, juce::StringArray& notes,
                        const std::vector<Sp12Sound>* sounds);

// Appends `song` nodes; the tempo of the first imported song, or nothing without one.
std::optional<double> importSp12Songs(const SequenceRegion& region, juce::ValueTree& songs, juce::StringArray& notes);

// Appends `mix` nodes for the eight hardware mixes.
void importSp12Mixes(const SequenceRegion& region, juce::ValueTree& mixes, juce::StringArray& notes,
                     const std::vector<Sp12Sound>* sounds);
} // namespace ovra::disk
