#pragma once

#include "model/MixApplyCommand.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>
#include <vector>

namespace ovra
{
// One press of the A/B compare as an undo step. The first press of a comparison sets the live
// state aside in the pool's `mixScratch` mix (made when missing; its abTargetMixId names the
// stored mix compared against) and recalls the stored mix; every later press swaps the live state
// with the scratch, so each side keeps the edits made on it. The stored mix itself never changes.
// Undo installs the state that was live before the press and puts the scratch back as it was (or
// removes it when the press made it). Message thread only. Writes pass no undo manager.
class MixAbSwapCommand : public juce::UndoableAction
{
public:
    // Null when the pool, the pads or the sequencer is missing; when comparing without a scratch
    // mix; when the stored mix is to be recalled and mixId names no `mix`. A scratch this call
    // made is removed again when the recall cannot be built.
    static std::unique_ptr<MixAbSwapCommand> create(MixPool* pool, IPadManager* pads, SequencerState* sequencer,
                                                    int mixId, bool comparing, IChainStateStore* effects,
                                                    MixerGroups* groups, MasterStrip* master);

    // Takes the recall and the scratch's node with its states before and after this press.
    MixAbSwapCommand(MixPool* pool, std::unique_ptr<MixApplyCommand> apply, juce::ValueTree scratch,
                     juce::ValueTree beforeScratch, juce::ValueTree afterScratch, bool scratchExisted);

    bool perform() override;
    bool undo() override;
    // 192, the recall's size and the size of both scratch states; at least 512.
    int getSizeInUnits() override { return mSize; }

    // Called whenever the recall installs a side, in perform and in undo.
    std::function<void()> onApplied;

    // The chains a press replaces (the live ones before, the other side's after).
    const std::vector<ChainChange>& chainChanges() const noexcept
    {
        static const std::vector<ChainChange> none;
        return mApply != nullptr ? mApply->chainChanges() : none;
    }

private:
    juce::ValueTree findScratch() const;
    juce::ValueTree restoreScratch(const juce::ValueTree& fallback);

    MixPool* mPool = nullptr;
    std::unique_ptr<MixApplyCommand> mApply;
    juce::ValueTree mScratch;
    juce::ValueTree mBeforeScratch;
    juce::ValueTree mAfterScratch;
    bool mScratchExisted = false;
    int mSize = 512;
};
} // namespace ovra
