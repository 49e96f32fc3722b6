#pragma once

#include "model/ProjectCommandContext.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace ovra
{
// Empties one or more pad banks as one undo step ("Clear Bank A" .. "Clear All Banks"):
// every pad of them back to its defaults, without sample, hosted instrument or effect
// chain. Keeps deep copies of the banks, taken at construction, so that undo puts them
// back exactly; its size counts those copies. Never merges with another step.
class ClearBankCommand : public juce::UndoableAction
{
public:
    // Copies the listed banks now; an index outside 0..3 (or without a bank) is kept as
    // an invalid copy and cleared nowhere.
    ClearBankCommand(ProjectCommandContext context, std::vector<int> banks);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return mUnits; }

    // Cuts the eight pads of every listed bank, in list order.
    void cutBankPads();

    // "Clear Bank A" .. "Clear Bank D"; "Clear Bank" for any other index.
    static juce::String undoNameForBank(int bank);

private:
    void finishRebuild();

    // For each pad of the bank tree (an invalid tree has none), in position order: when it
    // holds a hosted instrument or an effect chain, hands the controller a deep copy of it
    // (restore) or an invalid tree, which removes the instrument or empties the chain.
    void applyInstrumentsAndChains(const juce::ValueTree& bankTree, int bank, bool restore);

    ProjectCommandContext mContext;
    std::vector<int> mBanks;
    std::vector<juce::ValueTree> mSavedBanks;
    int mUnits = 0;
};

// The units of saved trees for the undo history: the characters of their XML text, at
// least 512 (so that even a clear of default content counts for something).
int unitsForSavedTrees(const std::vector<juce::ValueTree>& trees);
} // namespace ovra
