#pragma once

#include "sequencer/PadMixOverride.h"
#include "sequencer/PatternBuffer.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
struct PadMixRecord;

// A pad's values of a stored mix as a song step's hits take them: every voice value the mix
// holds for the pad (level, pan, filters, envelope) and its mute and solo, from the record
// that loading the mix on the desk installs. The strip values go to the chain registry's
// overlay of the mix, from the same record.
PadMixOverride padMixOverrideOf(const PadMixRecord& record);

// The stored mix as a song step plays it, read the way the desk loads it (readStoredMix).
MixSnapshot snapshotOfStoredMix(const juce::ValueTree& mix, int mixId);
} // namespace ovra
