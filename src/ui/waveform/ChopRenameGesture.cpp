/*
 * Gathers the keystrokes of a rename into one undo step: the first takes a snapshot, then cancel
 * puts the regions back or commit returns a command from the snapshot to the present state.
 */
#include "ui/waveform/ChopRenameGesture.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra::ui
{
void ChopRenameGesture::keystroke(int pad, const PadParameters& params)
{
    // Later keystrokes keep the first snapshot, so the first call must come before its edit
    // reaches the pad.
    if (mPending)
        return;
    mPending = true;
    mPad = pad;
    mRegionsBefore = params.getRegions();
    mPointsBefore = PadPointState::capture(params);
}

bool ChopRenameGesture::cancel(IPadManager& padManager)
{
    if (!mPending)
        return false;
    mPending = false;
    if (!isValidPadNumber(mPad))
        return false;
    padManager.padParameters(mPad).replaceRegions(mRegionsBefore);
    return true;
}

std::unique_ptr<juce::UndoableAction> ChopRenameGesture::commit(IPadManager* padManager)
{
    if (!mPending)
        return nullptr;
    mPending = false;
    if (padManager == nullptr || !isValidPadNumber(mPad))
        return nullptr;
    auto& params = padManager->padParameters(mPad);
    const auto now = params.getRegions();
    // Comparing sizes first keeps the loop's index valid in both lists. A name typed back to its
    // old text yields no command.
    bool changed = now.size() != mRegionsBefore.size();
    for (size_t i = 0; !changed && i < now.size(); ++i)
        changed = now[i].label != mRegionsBefore[i].label;
    if (!changed)
        return nullptr;
    return std::make_unique<RegionCommand>(padManager, mPad, mRegionsBefore, now, mPointsBefore,
                                           PadPointState::capture(params));
}
} // namespace ovra::ui
