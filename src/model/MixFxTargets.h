#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace ovra
{
class IChainStateStore;

// One effect entry of a stored mix: the chain it replaces and its slots.
struct MixFxTarget
{
    static constexpr int padScope = 0;     // index 0..31
    static constexpr int channelScope = 1; // index = group 1..32
    static constexpr int masterScope = 2;  // index 0

    int scope = padScope;
    int index = 0;
    std::vector<juce::ValueTree> slots; // the entry's `effectSlot` children (shared, not copied)
};

// The mix's `mixFx` entries whose fxTarget is "pad" (index 0..31), "channel" (index 1..32)
// or "master", in child order. Other targets, indexes out of range and a second entry for
// the same target are left out.
std::vector<MixFxTarget> collectMixFxTargets(const juce::ValueTree& mix);

// A new chain tree for the target: `effectChain` (pad), `channelChain` with its
// channelIndex (channel) or `masterEffects` (master and anything else), holding deep copies
// of the slots in order. A copied reverb slot plays fully wet.
juce::ValueTree makeMixChainTree(int scope, int index, const std::vector<juce::ValueTree>& slots);

// Writes the settings of the running hosted plug-ins, as they are now, into the slots of the
// mix's effect entries that carry their instance ids (a mix just taken from the live chains).
void writeHostedSettingsIntoMix(const juce::ValueTree& mix, const IChainStateStore& effects);
} // namespace ovra
