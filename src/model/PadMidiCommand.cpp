/*
 * Turns perform and undo into the same write with a different value, passed to the one pad setter
 * that the kind picks.
 */
#include "model/PadMidiCommand.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra
{
PadMidiCommand::PadMidiCommand(IPadManager* padManager, int pad, Kind kind, int oldValue, int newValue)
    : mPadManager(padManager)
    , mPad(pad)
    , mKind(kind)
    , mOldValue(oldValue)
    , mNewValue(newValue)
{
}

bool PadMidiCommand::write(int value)
{
    if (mPadManager == nullptr || !isValidPadNumber(mPad))
        return true;
    // Looked up on each write and not kept, since a rebuild between perform and undo may replace
    // the pad object.
    auto& pad = mPadManager->padParameters(mPad);
    switch (mKind)
    {
        case Kind::note:
            pad.setMidiNote(value);
            break;
        case Kind::channel:
            pad.setMidiChannel(value);
            break;
        case Kind::velocity:
            pad.setMidiVelocityFixed(value);
            break;
    }
    return true;
}
} // namespace ovra
