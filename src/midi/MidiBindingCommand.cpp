/*
 * Both directions of the undo step write one cell through the router and differ only in the entry
 * they pass.
 */
#include "midi/MidiBindingCommand.h"

#include "midi/MidiRouter.h"

namespace ovra
{
MidiBindingCommand::MidiBindingCommand(MidiRouter* router, const BindingLocation& location,
                                       CompiledBindingTable::Entry before, CompiledBindingTable::Entry after,
                                       std::function<void(int)> autoSave)
    : mRouter(router)
    , mLocation(location)
    , mBefore(before)
    , mAfter(after)
    , mAutoSave(std::move(autoSave))
{
}

bool MidiBindingCommand::write(CompiledBindingTable::Entry entry)
{
    if (mRouter == nullptr)
        return false;
    MidiRouter::TableEdit edit;
    // An entry without the bound bit goes out as 0, so its id and mode bits are not written
    // either.
    edit.bindings.push_back({mLocation.slot, static_cast<uint8_t>(mLocation.bindingClass), mLocation.channel,
                             mLocation.number,
                             CompiledBindingTable::isBound(entry) ? entry : CompiledBindingTable::Entry{0}});
    // A refused edit returns here, before the hook could be told of it.
    if (!mRouter->editTable(edit))
        return false;
    if (mAutoSave)
        mAutoSave(mLocation.slot);
    return true;
}
} // namespace ovra
