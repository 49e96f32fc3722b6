#pragma once

#include "model/EffectChainTarget.h"
#include "model/MixStateRecord.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
class IChainStateStore;
class MixPool;

// One effect chain a recall replaces: the live chain before and the mix's chain after.
struct ChainChange
{
    EffectChainTarget target = EffectChainTarget::Pad;
    int index = 0;
    juce::ValueTree before;
    juce::ValueTree after;
};

// The undoable recall of a stored mix (or of the A/B compare's scratch mix) onto the live state:
// every pad's level, pan, mute, solo, filters, envelope and strip, the group strips, the master
// strip with the engine's master gain, and the effect chains of pads, groups and master. Both
// sides are taken when the command is made, so perform installs the mix and undo the state of
// that moment exactly; only the chains that differ are held. A chain the mix does not mention is
// emptied. Message thread only. Writes pass no undo manager: the command is the step.
class MixApplyCommand : public juce::UndoableAction
{
public:
    // Null when the pool, the pads or the sequencer is missing, or when no `mix` or `mixScratch`
    // has that mixId. Groups, master and effects may be missing: their part is then left alone.
    static std::unique_ptr<MixApplyCommand> create(MixPool* pool, IPadManager* pads, SequencerState* sequencer,
                                                   int mixId, IChainStateStore* effects, MixerGroups* groups,
                                                   MasterStrip* master);

    // Install the mix, resp. the state it replaced; both always succeed.
    bool perform() override;
    bool undo() override;
    // 7168 plus the size of every chain change's two trees.
    int getSizeInUnits() override { return mSize; }

    const std::vector<ChainChange>& chainChanges() const noexcept { return mChainChanges; }

    // The size of a tree (the bytes of its binary form), which the mix commands count their
    // size in; 0 for an invalid tree.
    static int treeTextLength(const juce::ValueTree& tree);

    // Called after every perform and undo, once the state is installed.
    std::function<void()> onApplied;

private:
    MixApplyCommand() = default;
    void install(const MixStateRecord& snapshot, bool after);

    IPadManager* mPads = nullptr;
    SequencerState* mSequencer = nullptr;
    IChainStateStore* mEffects = nullptr;
    MixerGroups* mGroups = nullptr;
    MasterStrip* mMaster = nullptr;
    MixStateRecord mBefore;
    MixStateRecord mAfter;
    std::vector<ChainChange> mChainChanges;
    int mSize = 7168;
};
} // namespace ovra
