#pragma once

#include "effects/EffectType.h"
#include "effects/IEffectChainControl.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class AudioEngine;
class EditHistory;
class EffectChain;
class EffectPresetStore;
class IPadManager;

// The one path through which every effect chain of the project is edited: the chains of the
// 32 pads, of the 32 mixer groups and of the master. A chain is a tree in the project (a pad's
// `effectChain`, a group's `channelChain` under `channelEffects`, the root's `masterEffects`)
// and a running EffectChain in the engine, rebuilt from that tree. Every edit copies the chain
// tree, changes the copy and, when something changed, performs one EffectChainCommand through
// the edit history; performing or undoing it writes the tree, rebuilds the running chain and
// tells the chain listeners. setParamLive changes a running effect only, for gestures.
//
// It also binds every chain after a project load (renumbering instance ids a file left at or
// below 0 or repeated), empties them while a project is replaced, writes the hosted plug-ins'
// settings into the trees whenever the project's state is taken (a save, an autosave, a
// checkpoint, the host's state) and into the copies a stored mix or a preset keeps, records the
// settings a hosted plug-in changed itself as undo steps, names effect instances, and applies
// and stores effect and chain presets.
//
// Instance ids are signed 64-bit and unique among the project's chains: each new slot takes
// the counter plus one, the counter never goes down, and once it stands at the largest
// possible id the lowest id no chain or stored mix uses is taken.
//
// Message thread only. Tree writes pass no undo manager: the command is the undo step.
class EffectsController : public IEffectChainControl
{
public:
    using ChainListener = IEffectChainControl::ChainListener;

    // Finds the root's `channelEffects` and `masterEffects` children, appending each that is
    // missing. Binds no chain (see rebindAllChains).
    EffectsController(juce::ValueTree state, IPadManager& padManager, AudioEngine& engine, EditHistory& history);
    // Removes the hosted-ready callbacks it installed on the running chains.
    ~EffectsController() override;

    EffectsController(const EffectsController&) = delete;
    EffectsController& operator=(const EffectsController&) = delete;

    //==============================================================================
    // Chains (IChainStateStore).
    juce::ValueTree findChainTree(EffectChainTarget target, int index) const override;
    juce::ValueTree getOrCreateChainTree(EffectChainTarget target, int index);
    // Copies the state into the chain tree (a group's chain keeps its channelIndex), raises the
    // counter to its largest id, hands the tree to the running chain with its hosted-ready
    // fan-out, rebuilds it and tells the listeners.
    void applyChainState(EffectChainTarget target, int index, const juce::ValueTree& state) override;
    bool chainHasActiveEffect(const juce::ValueTree& chain) const override;
    const juce::ValueTree& getChannelEffectsTree() const noexcept override { return mChannelEffects; }
    const juce::ValueTree& getMasterEffectsTree() const noexcept override { return mMasterEffects; }
    void writeHostedSettings(EffectChainTarget target, int index, juce::ValueTree& slots) const override;

    // The running chain of (target, index), the index clamped.
    EffectChain& runningChain(EffectChainTarget target, int index) const;

    // The first `effectSlot` of the chain whose slotIndex equals the position (a slot without
    // one matches no position); invalid when none.
    juce::ValueTree findSlotAt(EffectChainTarget target, int index, int position) const;
    static juce::ValueTree findSlotById(const juce::ValueTree& chain, int64_t instanceId);
    // A chain takes new effects at its first eight positions only, the ones the rack shows; an
    // older project may hold more, which still play (hiddenSlotCount, removeHiddenEffects).
    static constexpr int shownPositions = 8;
    // The position a new slot gets among the shown ones: the lowest free one for a negative
    // request, the request when it is free, else -1.
    static int findFreeSlotIndex(const juce::ValueTree& chain, int requestedPosition);
    // True when every shown position of the chain of (target, index) holds an effect.
    bool isChainFull(EffectChainTarget target, int index) const;
    // The effect slots of a chain that stand at no shown position (an older project's slots 9
    // to 16, or a slot without a position).
    static int hiddenSlotCount(const juce::ValueTree& chain);

    //==============================================================================
    // Edits, each one undo step (nothing is recorded when nothing changes).
    bool performChainEdit(EffectChainTarget target, int index, const juce::String& undoName,
                          const std::function<void(juce::ValueTree&)>& mutator);

    // The new instance id, or 0 when nothing was added.
    int64_t addEffect(EffectChainTarget target, int index, EffectType type, int position);
    // Only effects: an instrument or a generator is refused (0).
    int64_t addHostedEffect(EffectChainTarget target, int index, const juce::PluginDescription& description,
                            int position);
    void removeEffect(EffectChainTarget target, int index, int64_t instanceId);
    // Removes every slot that hiddenSlotCount counts, as one undo step.
    void removeHiddenEffects(EffectChainTarget target, int index);
    void reorderEffect(EffectChainTarget target, int index, int64_t instanceId, int newPosition);
    void setBypass(EffectChainTarget target, int index, int64_t instanceId, bool bypassed);
    void setWetDry(EffectChainTarget target, int index, int64_t instanceId, float wet);
    void setHostedKnobParams(EffectChainTarget target, int index, int64_t instanceId,
                             const juce::StringArray& paramNames);
    void setSidechainSource(EffectChainTarget target, int index, int64_t instanceId, const juce::String& source);
    // The name of a setParam step: "Set " and the key ("Set ceiling"); for a hosted plug-in's
    // parameter, whose key is its number, "Set " and the name the plug-in gives it.
    juce::String paramStepName(EffectChainTarget target, int index, int64_t instanceId,
                               const juce::String& paramKey) const;
    // One undo step named by paramStepName; a hosted slot takes the plug-in's whole settings
    // with the value.
    void setParam(EffectChainTarget target, int index, int64_t instanceId, const juce::String& paramKey,
                  float value);
    // The undo step of settings a hosted plug-in changed itself (in its editor, say): the slot
    // takes the plug-in's settings as they are now. Nothing when they are what the slot holds.
    void recordHostedSettings(EffectChainTarget target, int index, int64_t instanceId, const juce::String& undoName);

    // IEffectChainControl
    bool setParamLive(EffectChainTarget target, int index, int64_t instanceId, const juce::String& paramKey,
                      float value) override;
    float getParamLive(EffectChainTarget target, int index, int64_t instanceId,
                       const juce::String& key) const override;
    Effect* findRunningEffect(EffectChainTarget target, int index, int64_t instanceId) const override;
    std::vector<int64_t> instanceIdsOfChain(EffectChainTarget target, int index) const override;
    void addChainListener(ChainListener* listener) override;
    void removeChainListener(ChainListener* listener) override;

    //==============================================================================
    // Binding, capture and naming.

    // Binds every chain tree of the project to its running chain (with its hosted-ready
    // fan-out) after the content was replaced, renumbers ids at or below 0 and repeated ones
    // (logged) and raises the counter above every id of the project.
    void rebindAllChains();
    // Gives every running chain an invalid tree and rebuilds it: every chain is then empty.
    void detachAllChains();
    // Writes every running hosted plug-in's settings, as taken now, into its slot of the project
    // tree (the plug-in's state and the value of each parameter it offers), outside the history.
    void captureHostedStates();
    void captureHostedStatesOfChain(EffectChainTarget target, int index);
    // Raises the counter to the chain's largest id (never lowers it).
    void updateMaxInstanceId(const juce::ValueTree& chain);
    void raiseInstanceCounter(int64_t atLeast) noexcept;
    int64_t lastInstanceId() const noexcept { return mLastInstanceId; }

    // "Pad 1 FX 2 Reverb": the first chain (the master, pads, groups) holding the id at one of
    // its positions 0..7; empty for id 0 or when none does.
    juce::String describeAllChains(int64_t instanceId) const;
    juce::String describeInstanceInChain(EffectChainTarget target, int index, int64_t instanceId,
                                         const juce::String& label) const;

    //==============================================================================
    // Presets.

    // The file the preset store keeps its presets in (the program's settings file unless set);
    // only before the store is first used.
    void setPresetStoreFile(const juce::File& settingsFile) { mPresetFile = settingsFile; }
    EffectPresetStore& presetStore();
    // Each answers false when the store could not write its file (the presets are then as they
    // were); true when it wrote, or when there was nothing to store (no such slot or type).
    bool saveEffectPreset(const juce::String& name, EffectChainTarget target, int index, int64_t instanceId);
    bool saveChainPreset(const juce::String& name, EffectChainTarget target, int index);
    // Type 0 deletes the chain preset of that name, any other the effect preset of that type.
    bool deletePreset(const juce::String& name, int effectType);
    void applyEffectPreset(EffectChainTarget target, int index, int64_t instanceId, const juce::ValueTree& preset);
    void applyChainPreset(EffectChainTarget target, int index, const juce::ValueTree& preset);

private:
    juce::ValueTree emptyChainTree(EffectChainTarget target, int index) const;
    // The running chain's hosted-ready callback (a plug-in that has just started writes its
    // state into its slot, then the listeners are told) and its hosted-settings callback.
    void wireHostedReadyFanOut(EffectChain& chain, EffectChainTarget target, int index);
    void takeStartedPluginStates(EffectChainTarget target, int index);
    void notifyChainApplied(EffectChainTarget target, int index);
    // The counter plus one (kept), or the lowest free id once the counter can go no higher.
    int64_t nextInstanceId();
    int64_t lowestFreeInstanceId() const;
    // Every chain tree of the project: the master, the groups' chains, the pads' chains.
    std::vector<juce::ValueTree> allChainTrees() const;
    void renumberDamagedInstanceIds();

    juce::ValueTree mState;
    juce::ValueTree mChannelEffects;
    juce::ValueTree mMasterEffects;
    IPadManager& mPadManager;
    AudioEngine& mEngine;
    EditHistory& mHistory;
    int64_t mLastInstanceId = 0;
    juce::File mPresetFile;
    std::unique_ptr<EffectPresetStore> mPresetStore;
    // In the order added; a listener may come or go while they are being told.
    std::vector<ChainListener*> mListeners;
};
} // namespace ovra
