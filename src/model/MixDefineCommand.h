#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace ovra
{
class IChainStateStore;
class IPadManager;
class MasterStrip;
class MixPool;
class MixerGroups;
class SequencerState;

// The undoable store of the live mixing state as a new stored mix at the end of the pool. The
// first perform captures the state (MixPool::captureMix) into a new `mix` node with the pool's
// next free mixId and the name "Mix " and its number; redo puts that very node back. The pool
// holds at most 99 stored mixes: a perform that finds them all there refuses and changes nothing.
// Message thread only. Writes pass no undo manager: the command is the step.
class MixDefineCommand : public juce::UndoableAction
{
public:
    static constexpr int mostMixes = 99;

    // Pads and sequencer may be missing (the mix then holds nothing of them), the effects too
    // (no chains), groups and master likewise.
    static std::unique_ptr<MixDefineCommand> create(MixPool* pool, IPadManager* pads, SequencerState* sequencer,
                                                    IChainStateStore* effects, MixerGroups* groups,
                                                    MasterStrip* master);

    // The number of `mix` children of the tree.
    static int countMixes(const juce::ValueTree& mixes);

    // False without a pool or with 99 stored mixes already there.
    bool perform() override;
    // False before the first capture or without a pool.
    bool undo() override;
    // The size of the mix node (MixApplyCommand::treeTextLength), at least 512.
    int getSizeInUnits() override;

    // The number the new mix gets: the stored mixes at creation plus one.
    int ordinal() const noexcept { return mOrdinal; }
    // The node the first perform made; invalid before.
    const juce::ValueTree& mixTree() const noexcept { return mMix; }

    // Called after every perform and undo that changed the pool.
    std::function<void()> onApplied;

private:
    MixDefineCommand() = default;
    void refreshPool();

    MixPool* mPool = nullptr;
    IPadManager* mPads = nullptr;
    SequencerState* mSequencer = nullptr;
    IChainStateStore* mEffects = nullptr;
    MixerGroups* mGroups = nullptr;
    MasterStrip* mMaster = nullptr;
    juce::ValueTree mMix;
    bool mCaptured = false;
    int mOrdinal = 1;
    int mSize = 512;
};
} // namespace ovra
