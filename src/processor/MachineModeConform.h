#pragma once

#include "disk/SpModeBudget.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class AudioEngine;
class PadManager;
class SequencerState;

// What a machine mode asks of an open project. Message thread.

struct MachineModeConformed
{
    int padsWithDecayReset = 0;
    bool swingResolutionChanged = false;
};

// Rewrites the project's sequencing to the machine's limits (its grid, its swing values and
// resolution, the song steps' tempo and swing overrides) and resets the decay of every pitched
// pad; the tempo is not among them.
MachineModeConformed conformSequencingAndPadsToMachine(juce::ValueTree& project, const SequencerState& sequencer,
                                                       PadManager& pads);
// Every pad's filter stage from its output channel, as the hardware wires them.
void applyMachineFilterStages(PadManager& pads);
// The length of each pad's sound as the sample cache holds it, for the memory budget.
disk::SpModeBudget::LengthFunction padSoundLengths(AudioEngine& engine, PadManager& pads);
// Machine samples a new sound on the pad may still use: -1 when no machine mode is on,
// 2147483647 when the kit cannot be measured yet.
int machineRegionAllowance(AudioEngine& engine, PadManager& pads, const juce::ValueTree& project, int pad);
} // namespace ovra
