#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// What the effects rack shows of a stored mix while the song plays it: the mix, the target it
// was made for, and a copy of the chain the mix holds for that target. Filled only by
// MixPool::refreshChainView; inactive while no stored mix plays.
struct MixChainView
{
    bool active = false;
    int mixId = -1;
    bool hasChain = false; // the mix holds a chain for the target
    int target = 2;        // EffectChainTarget of the record (the master until first filled)
    int index = -1;
    juce::String mixName;
    juce::ValueTree chain; // its `effectSlot` children are the slots shown
};
} // namespace ovra
