#pragma once

#include "model/MultiModeSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
class IPadManager;
} // namespace ovra

namespace ovra::performance
{
// Entering or leaving a bank's multi mode as one undo step: the bank's whole multi state
// before and after. A bank that lost its multi model performs and undoes as a no-op that still
// succeeds, so the history stays consistent. onApplied runs after every perform and undo.
class MultiModeCommand : public juce::UndoableAction
{
public:
    MultiModeCommand(std::function<void()> onApplied, IPadManager* padManager, int bank,
                     MultiModeSnapshot before, MultiModeSnapshot after);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

private:
    void apply(const MultiModeSnapshot& snapshot);

    std::function<void()> mOnApplied;
    IPadManager* mPadManager;
    int mBank;
    MultiModeSnapshot mBefore;
    MultiModeSnapshot mAfter;
};
} // namespace ovra::performance
