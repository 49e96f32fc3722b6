#pragma once

#include "model/EffectChainTarget.h"
#include "model/IChainStateStore.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
class IPadManager;

// Owns the effect chain trees of the project: a pad's chain is the first `effectChain`
// child of its pad tree, the groups' chains are the `channelChain` children of the root's
// `channelEffects` node (each with its channelIndex 1..32), the master chain is the root's
// `masterEffects` node. Finds chains for readers and replaces a chain's content wholesale
// for the commands that restore or empty one.
//
// This is the tree side only; whoever runs chains in the engine listens for chainApplied.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class EffectsController : public IChainStateStore
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The owner's chain tree was just replaced.
        virtual void chainApplied(EffectChainTarget target, int index) = 0;
    };

    static constexpr int firstGroup = 1;
    static constexpr int lastGroup = 32;

    // Keeps a reference to the root (which outlives this object) and finds
    // `channelEffects` and `masterEffects`, appending each that is missing.
    EffectsController(juce::ValueTree& root, IPadManager& padManager);

    // True when the chain tree holds an enabled effect of a known type.
    bool chainHasActiveEffect(const juce::ValueTree& chain) const override;

    EffectsController(const EffectsController&) = delete;
    EffectsController& operator=(const EffectsController&) = delete;

    const juce::ValueTree& getChannelEffectsTree() const noexcept { return mChannelEffects; }
    const juce::ValueTree& getMasterEffectsTree() const noexcept { return mMasterEffects; }

    // The live chain tree of the owner (shared, not a copy); the index is clamped to
    // 0..31 for a pad and 1..32 for a group. Invalid when the owner has no chain.
    juce::ValueTree findChainTree(EffectChainTarget target, int index) const override;

    // Finds or creates the owner's chain and makes it hold copies of the state's
    // properties and children; an invalid or empty state leaves an empty chain. A group
    // chain keeps its channelIndex whatever the state holds. Then tells the listeners.
    void applyChainState(EffectChainTarget target, int index, const juce::ValueTree& state) override;

    void addListener(Listener* listener) { mListeners.add(listener); }
    void removeListener(Listener* listener) { mListeners.remove(listener); }

    static int clampIndex(EffectChainTarget target, int index) noexcept;

private:
    juce::ValueTree findOrCreateChainTree(EffectChainTarget target, int index);

    juce::ValueTree& mRoot;
    IPadManager& mPadManager;
    juce::ValueTree mChannelEffects;
    juce::ValueTree mMasterEffects;
    juce::ListenerList<Listener> mListeners;
};
} // namespace ovra
