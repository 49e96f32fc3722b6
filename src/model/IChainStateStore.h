#pragma once

#include "model/EffectChainTarget.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// What the model's commands need of the effect chain trees (the effects layer's controller
// implements it): find a chain, replace its content wholesale, tell whether a chain holds an
// effect that sounds, and reach the groups' and the master's chain nodes. Message thread.
class IChainStateStore
{
public:
    virtual ~IChainStateStore() = default;

    // The owner's chain tree; invalid when it has none.
    virtual juce::ValueTree findChainTree(EffectChainTarget target, int index) const = 0;
    // Replaces the owner's chain content with a copy of the state (an invalid state empties it).
    virtual void applyChainState(EffectChainTarget target, int index, const juce::ValueTree& state) = 0;
    // True when the chain tree holds an enabled effect of a known type.
    virtual bool chainHasActiveEffect(const juce::ValueTree& chain) const = 0;
    // The node holding the groups' `channelChain` children, and the master's chain node.
    virtual const juce::ValueTree& getChannelEffectsTree() const = 0;
    virtual const juce::ValueTree& getMasterEffectsTree() const = 0;
};
} // namespace ovra
