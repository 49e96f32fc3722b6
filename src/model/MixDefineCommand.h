#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace ovra
{
class IPadManager;
class MasterStrip;
class MixerGroups;
class SequencerState;

// The undoable store of the live mixing state as a new mix of the pool: the snapshot is taken
// when the command is made (MixPool::captureMix), perform appends it to the `mixes` tree and undo
// takes it out again. The new mix is number k, the count of stored mixes plus one; it is named
// "Mix k" and takes the next free mixId.
// Message thread only. Writes pass no undo manager: the command is the step.
class MixDefineCommand : public juce::UndoableAction
{
public:
    // Null without a valid `mixes` tree.
    static std::unique_ptr<MixDefineCommand> create(juce::ValueTree mixes, IPadManager& pads,
                                                    SequencerState& sequencer,
                                                    const juce::ValueTree& groupChains,
                                                    const juce::ValueTree& masterChain, MixerGroups* groups,
                                                    MasterStrip* master);

    // The number of `mix` children of the tree.
    static int countMixes(const juce::ValueTree& mixes);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return 1024; }

    int mixNumber() const noexcept { return mNumber; }
    // Called after every perform and undo.
    std::function<void()> onChanged;

private:
    MixDefineCommand(juce::ValueTree mixes, juce::ValueTree mix, int number);

    juce::ValueTree mMixes;
    juce::ValueTree mMix;
    int mNumber = 1;
};
} // namespace ovra
