#pragma once

#include "model/EffectChainTarget.h"
#include "model/IChainStateStore.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace ovra
{
class Effect;
class IPadManager;

// Owns the effect chain trees of the project: a pad's chain is the first `effectChain`
// child of its pad tree, the groups' chains are the `channelChain` children of the root's
// `channelEffects` node (each with its channelIndex 1..32), the master chain is the root's
// `masterEffects` node. Finds chains for readers and replaces a chain's content wholesale
// for the commands that restore or empty one.
//
// This is the tree side only; whoever runs chains in the engine listens for chainApplied and
// installs the finder through which the running effects are reached.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class EffectsController : public IChainStateStore
{
public:
    class ChainListener
    {
    public:
        virtual ~ChainListener() = default;
        // The owner's chain tree was just replaced.
        virtual void chainApplied(EffectChainTarget target, int index) = 0;
    };
    using Listener = ChainListener;

    // The running effect with an instance id in the engine's chain of (target, index); null
    // when there is none.
    using RunningEffectFinder = std::function<Effect*(EffectChainTarget, int, int64_t)>;

    static constexpr int firstGroup = 1;
    static constexpr int lastGroup = 32;

    // Keeps a reference to the root (which outlives this object) and finds
    // `channelEffects` and `masterEffects`, appending each that is missing.
    EffectsController(juce::ValueTree& root, IPadManager& padManager);

    // True when the chain tree holds an enabled effect of a known type.
    bool chainHasActiveEffect(const juce::ValueTree& chain) const override;

    EffectsController(const EffectsController&) = delete;
    EffectsController& operator=(const EffectsController&) = delete;

    const juce::ValueTree& getChannelEffectsTree() const noexcept override { return mChannelEffects; }
    const juce::ValueTree& getMasterEffectsTree() const noexcept override { return mMasterEffects; }

    // The live chain tree of the owner (shared, not a copy); the index is clamped to
    // 0..31 for a pad and 1..32 for a group. Invalid when the owner has no chain.
    juce::ValueTree findChainTree(EffectChainTarget target, int index) const override;

    // Finds or creates the owner's chain and makes it hold copies of the state's
    // properties and children; an invalid or empty state leaves an empty chain. A group
    // chain keeps its channelIndex whatever the state holds. Then tells the listeners.
    void applyChainState(EffectChainTarget target, int index, const juce::ValueTree& state) override;

    // Told after every applied chain change, in the order added (a listener is added once;
    // one removed meanwhile is not told).
    void addListener(ChainListener* listener);
    void removeListener(ChainListener* listener);

    // The effectInstanceId of every slot of the chain's tree, in slot order; empty for a
    // missing chain.
    std::vector<int64_t> instanceIdsOfChain(EffectChainTarget target, int index) const;

    void setRunningEffectFinder(RunningEffectFinder finder) { mFindRunningEffect = std::move(finder); }
    Effect* findRunningEffect(EffectChainTarget target, int index, int64_t instanceId) const;
    // Sets a parameter of the running effect, clamped to its range, with no undo step; nothing
    // happens when the effect or the key is missing.
    void setParamLive(EffectChainTarget target, int index, int64_t instanceId, const juce::String& key,
                      float value);
    // The running effect's value of the parameter; 0 when the effect or the key is gone.
    float getParamLive(EffectChainTarget target, int index, int64_t instanceId,
                       const juce::String& key) const;

    // "Pad 5 FX 2 Delay": the chain, the 1-based slot and the effect's name, for the first
    // chain (master, pads 1..32, groups 1..32) holding the instance id; empty for id 0 or
    // when no chain holds it.
    juce::String describeAllChains(int64_t instanceId) const;

    static int clampIndex(EffectChainTarget target, int index) noexcept;

private:
    juce::ValueTree findOrCreateChainTree(EffectChainTarget target, int index);

    juce::ValueTree& mRoot;
    IPadManager& mPadManager;
    juce::ValueTree mChannelEffects;
    juce::ValueTree mMasterEffects;
    std::vector<ChainListener*> mListeners;
    RunningEffectFinder mFindRunningEffect;
};
} // namespace ovra
