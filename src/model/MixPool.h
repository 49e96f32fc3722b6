#pragma once

#include "model/MixStateHolders.h"
#include "model/StripValues.h"

#include <juce_data_structures/juce_data_structures.h>

namespace ovra
{
struct MixChainView;

// The stored mixes of the project, over the root's `mixes` node: each `mix` (and the A/B
// compare's `mixScratch`) is a snapshot of the whole mixing state, identified by its
// mixId. Holds the node and the counter new mixes take their ids from; the static
// operations read and write one mix node and need no pool.
//
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class MixPool
{
public:
    // Keeps a reference to the processor's root; the root outlives this object. The owner
    // calls ensure() at once.
    explicit MixPool(juce::ValueTree& root);

    MixPool(const MixPool&) = delete;
    MixPool& operator=(const MixPool&) = delete;

    // Holds the root's first `mixes` child, appending a new one when there is none.
    void ensure();

    // The first `mix` or `mixScratch` whose mixId (0 when missing) equals the id; invalid
    // when none does.
    juce::ValueTree findMix(int mixId) const;

    // One more than the largest mixId of the `mix` children (the scratch mix does not
    // count); 1 with none or without a `mixes` node.
    void resetNextMixId();

    // The id the next new mix takes; takeNextMixId hands it out and advances the counter.
    int getNextMixId() const noexcept { return mNextMixId; }
    int takeNextMixId() noexcept;
    // takeNextMixId, skipping ids a node of the pool already holds: the counter passes over the
    // scratch mix, whose id must still stay its own.
    int takeUnusedMixId();

    // Removes the first `mixScratch` child (the A/B compare's set-aside live mix); nothing when
    // there is none.
    void removeFirstOfType();

    const juce::ValueTree& getMixesTree() const noexcept { return mMixes; }

    //==============================================================================
    // The stored mixes by position: only `mix` children count, in the tree's order.

    // A stored mix's display name: its mixName when it has one, else "Mix " and n + 1, n being
    // its index property when present, else its position.
    static juce::String storedMixName(const juce::ValueTree& mix, int position);

    // The stored mix at the position: its mixId (0 when missing) and its display name. False,
    // writing nothing, when there are position or fewer stored mixes.
    static bool findStoredMixAt(const juce::ValueTree& mixes, int position, int& mixId, juce::String& name);

    // The position of the stored mix with that mixId; -1 when none has it.
    static int storedMixIndexOf(const juce::ValueTree& mixes, int mixId);

    //==============================================================================
    // Operations on one mix node.

    // The pad's `padMix` entry, appended (with its index) when missing.
    static juce::ValueTree ensurePadMix(juce::ValueTree& mix, int pad);

    // A property of the pad's entry; the fallback when the entry or the property is
    // missing. Creates nothing.
    static juce::var padMixValue(const juce::ValueTree& mix, int pad, const juce::Identifier& property,
                                 const juce::var& fallback);

    static float padEqHi(const juce::ValueTree& mix, int pad);
    static float padEqHiMid(const juce::ValueTree& mix, int pad);
    static float padEqLoMid(const juce::ValueTree& mix, int pad);
    static float padEqLow(const juce::ValueTree& mix, int pad);
    static float padComp(const juce::ValueTree& mix, int pad);
    static float padFader(const juce::ValueTree& mix, int pad);

    // The group's `groupMix` entry; invalid when none. Creates nothing.
    static juce::ValueTree findGroupMix(const juce::ValueTree& mix, int group);

    // The first `masterMix` entry read as a strip; the defaults when there is none.
    static StripValues readMasterMix(const juce::ValueTree& mix);

    // The seven strip properties with their defaults, not clamped; an invalid entry
    // gives the defaults.
    static StripValues readStrip(const juce::ValueTree& entry);

    // Writes the seven properties sanitised (non-finite gives the default, then the
    // field's range); an invalid entry is left alone.
    static void writeStrip(juce::ValueTree& entry, const StripValues& values);

    // Appends a `mixFx` entry (fxTarget = scope, index) holding deep copies of the
    // chain's `effectSlot` children, in order; a chain without slots adds nothing.
    static void captureChain(juce::ValueTree& mix, const juce::String& scope, int index,
                             const juce::ValueTree& chain);

    // Writes the live mixing state into a freshly made mix node: 32 pad entries, the
    // groups that hold strip values, the master when it differs from its defaults, then
    // the pads', groups' and master's chains that hold slots. Groups and master are left
    // out when their accessor is not given.
    static void captureMix(juce::ValueTree& mix, IPadManager& pads, SequencerState& sequencer,
                           const juce::ValueTree& groupChains, const juce::ValueTree& masterChain,
                           MixerGroups* groups, MasterStrip* master);

    //==============================================================================
    // The stored-mix view of one chain (the effects rack's, while the song plays a stored
    // mix): the mix of that id (a negative id: none) and its chain for the target, an empty
    // chain tree of the target when it holds none; a mix that is missing shows as an active
    // view with an empty chain. True when the record changed.
    static bool refreshChainView(MixChainView& view, int mixId, const MixPool& pool, int target, int index);

private:
    juce::ValueTree& mRoot;
    juce::ValueTree mMixes;
    int mNextMixId = 1;
};
} // namespace ovra
