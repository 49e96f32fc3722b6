#include "padedit/PasteNewSampleCommand.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
PasteNewSampleCommand::PasteNewSampleCommand(IPadManager* padManager, int pad,
                                             std::unique_ptr<juce::UndoableAction> inner, int audioModeBefore,
                                             int audioModeAfter)
    : mPadManager(padManager)
    , mPad(pad)
    , mInner(std::move(inner))
    , mAudioModeBefore(audioModeBefore)
    , mAudioModeAfter(audioModeAfter)
{
}

// Written only when it differs: the inner action may already have put the pad's tree back
// exactly, and a mode the tree did not hold stays absent.
void PasteNewSampleCommand::writeAudioMode(int mode)
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return;
    auto& pad = mPadManager->padParameters(mPad);
    const int current = pad.mirror().getInt(PadMirrorField::audioMode);
    const int wanted = mode >= 1 && mode <= 3 ? mode : 0;
    if (current != wanted)
        pad.setAudioMode(wanted);
}

bool PasteNewSampleCommand::perform()
{
    const bool done = mInner != nullptr && mInner->perform();
    writeAudioMode(mAudioModeAfter);
    return done;
}

bool PasteNewSampleCommand::undo()
{
    const bool done = mInner != nullptr && mInner->undo();
    writeAudioMode(mAudioModeBefore);
    return done;
}

int PasteNewSampleCommand::getSizeInUnits()
{
    return mInner != nullptr ? mInner->getSizeInUnits() : 0;
}
} // namespace ovra
