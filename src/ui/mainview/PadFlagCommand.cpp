/*
 * Writes the recorded old or new flag instead of toggling, so undo and redo give the same result
 * however often they run.
 */
#include "ui/mainview/PadFlagCommand.h"

#include "model/PadNumbering.h"
#include "model/SequencerState.h"

namespace ovra
{
PadFlagCommand::PadFlagCommand(SequencerState& sequencer, int pad, bool mute, bool oldValue, bool newValue,
                               std::function<void()> afterApply)
    : mSequencer(sequencer)
    , mPad(pad)
    , mMute(mute)
    , mOld(oldValue)
    , mNew(newValue)
    , mAfterApply(std::move(afterApply))
{
}

bool PadFlagCommand::write(bool value)
{
    if (!isValidPadNumber(mPad))
        return false;
    if (mMute)
        mSequencer.setPadMuted(mPad, value);
    else
        mSequencer.setPadSoloed(mPad, value);
    // Comes after the flag is stored, so the function reads the new value.
    if (mAfterApply)
        mAfterApply();
    return true;
}
} // namespace ovra
