/*
 * Swaps a pad's instrument between two stored trees, forwards on perform and backwards on undo, by
 * way of the applier. The trigger mode follows the tree, and only if one was recorded for that
 * direction.
 */
#include "effectcontrol/PadInstrumentCommand.h"

#include "model/IPadInstrumentApplier.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
PadInstrumentCommand::PadInstrumentCommand(IPadInstrumentApplier& applier, IPadManager& padManager, int pad,
                                           juce::ValueTree before, juce::ValueTree after,
                                           TriggerModes triggerModes)
    : mApplier(applier)
    , mPadManager(padManager)
    , mPad(pad)
    , mBefore(std::move(before))
    , mAfter(std::move(after))
    , mTriggerModes(triggerModes)
{
}

// Checks the pad itself, because this write goes straight to the pad manager and not through the
// applier.
void PadInstrumentCommand::setTriggerMode(int mode)
{
    if (isValidPadNumber(mPad))
        mPadManager.padParameters(mPad).setTriggerMode(mode);
}

bool PadInstrumentCommand::perform()
{
    mApplier.applyInstrument(mPad, mAfter);
    if (mTriggerModes.hasAfter)
        setTriggerMode(mTriggerModes.after);
    return true;
}

bool PadInstrumentCommand::undo()
{
    mApplier.applyInstrument(mPad, mBefore);
    if (mTriggerModes.hasBefore)
        setTriggerMode(mTriggerModes.before);
    return true;
}
} // namespace ovra
