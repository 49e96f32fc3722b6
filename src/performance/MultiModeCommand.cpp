/*
 * Swaps a bank's whole multi state between two snapshots. Both perform and undo go through apply,
 * which looks the bank's model up afresh each time, writes the snapshot and then runs the
 * callback.
 */
#include "performance/MultiModeCommand.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"

namespace ovra::performance
{
MultiModeCommand::MultiModeCommand(std::function<void()> onApplied, IPadManager* padManager, int bank,
                                   MultiModeSnapshot before, MultiModeSnapshot after)
    : mOnApplied(std::move(onApplied))
    , mPadManager(padManager)
    , mBank(bank)
    , mBefore(before)
    , mAfter(after)
{
}

bool MultiModeCommand::perform()
{
    apply(mAfter);
    return true;
}

bool MultiModeCommand::undo()
{
    apply(mBefore);
    return true;
}

void MultiModeCommand::apply(const MultiModeSnapshot& snapshot)
{
    // A null manager or model skips only the write; the callback below still runs.
    if (mPadManager != nullptr)
        if (auto* multi = mPadManager->bankMultiMode(mBank))
            multi->applySnapshot(snapshot);
    if (mOnApplied)
        mOnApplied();
}
} // namespace ovra::performance
