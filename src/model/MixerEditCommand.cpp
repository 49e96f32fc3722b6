/*
 * Sets one pad's mute or solo flag and then notifies; perform and undo differ only in the flag
 * they hand to write. The sequencer is held by reference and must outlive the command.
 */
#include "model/MixerEditCommand.h"

#include "model/SequencerState.h"

namespace ovra
{
MixerEditCommand::MixerEditCommand(SequencerState& sequencer, int pad, int kind, bool oldFlag, bool newFlag,
                                   std::function<void()> onChanged)
    : mSequencer(sequencer)
    , mPad(pad)
    , mKind(kind)
    , mOld(oldFlag)
    , mNew(newFlag)
    , mOnChanged(std::move(onChanged))
{
}

void MixerEditCommand::write(bool flag)
{
    // Any kind other than muteKind is written as solo.
    if (mKind == muteKind)
        mSequencer.setPadMuted(mPad, flag);
    else
        mSequencer.setPadSoloed(mPad, flag);
    // Runs after the write, so the callback reads the flag already changed; it may be empty.
    if (mOnChanged)
        mOnChanged();
}

bool MixerEditCommand::perform()
{
    write(mNew);
    return true;
}

bool MixerEditCommand::undo()
{
    write(mOld);
    return true;
}
} // namespace ovra
