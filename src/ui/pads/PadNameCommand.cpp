/*
 * Both directions of the rename go through one write, which looks the pad up by its number and
 * stores the given name. With an invalid pad number nothing is written and the false result
 * reports the failure to the undo manager.
 */
#include "ui/pads/PadNameCommand.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"

namespace ovra::ui
{
PadNameCommand::PadNameCommand(IPadManager& padManager, int pad, juce::String oldName, juce::String newName)
    : mPadManager(padManager)
    , mPad(pad)
    , mOldName(std::move(oldName))
    , mNewName(std::move(newName))
{
}

bool PadNameCommand::write(const juce::String& name)
{
    if (!isValidPadNumber(mPad))
        return false;
    mPadManager.padParameters(mPad).setPadName(name);
    return true;
}

bool PadNameCommand::perform()
{
    return write(mNewName);
}

bool PadNameCommand::undo()
{
    return write(mOldName);
}
} // namespace ovra::ui
