#pragma once

#include "model/EffectChainTarget.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
// What the model's commands need of the effect chain trees (the effects layer's controller
// implements it): find a chain, replace its content wholesale, tell whether a chain holds an
// effect that sounds, reach the groups' and the master's chain nodes, and take the hosted
// plug-ins' settings into a copy. Message thread.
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
    // Writes the settings of the owner's running hosted plug-ins, as they are now, into the
    // `effectSlot` children of `slots` (a copy the caller keeps: a chain tree or a stored mix's
    // entry) that carry their instance ids. The project's own tree is left as it is.
    virtual void writeHostedSettings(EffectChainTarget target, int index, juce::ValueTree& slots) const = 0;
};
} // namespace ovra
