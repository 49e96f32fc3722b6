/*
 * Applies a list of Macro mapping changes as one step that either succeeds whole or is rolled
 * back. Both directions go through HostSlots::applyMapping, and the project tree is written only
 * after every change was accepted.
 */
#include "controls/HostSlotMappingCommand.h"

#include "model/HostParams.h"

namespace ovra
{
HostSlotMappingCommand::HostSlotMappingCommand(HostSlots& slots, juce::ValueTree projectRoot,
                                               std::vector<HostSlotMappingChange> changes)
    : mSlots(slots)
    , mRoot(std::move(projectRoot))
    , mChanges(std::move(changes))
{
}

// First to last.
bool HostSlotMappingCommand::applyNew()
{
    bool ok = true;
    for (const auto& c : mChanges)
        ok = mSlots.applyMapping(c.slot, c.newScope, c.newId, c.newValue) && ok;
    return ok;
}

// Last to first.
bool HostSlotMappingCommand::applyOld()
{
    bool ok = true;
    // Reverse order matters when a Macro occurs twice: its earliest change is undone last, so it
    // ends on the old side of that one.
    for (auto it = mChanges.rbegin(); it != mChanges.rend(); ++it)
        ok = mSlots.applyMapping(it->slot, it->oldScope, it->oldId, it->oldValue) && ok;
    return ok;
}

bool HostSlotMappingCommand::perform()
{
    if (!applyNew())
    {
        applyOld();
        return false;
    }
    writeMap();
    return true;
}

bool HostSlotMappingCommand::undo()
{
    if (!applyOld())
    {
        applyNew();
        return false;
    }
    writeMap();
    return true;
}

void HostSlotMappingCommand::writeMap()
{
    if (mRoot.isValid())
        HostParams::writeSlots(mRoot, mSlots.macroMap());
}

int HostSlotMappingCommand::getSizeInUnits()
{
    int size = static_cast<int>(sizeof(*this));
    for (const auto& change : mChanges)
        size += static_cast<int>(sizeof(change)) + (change.oldScope.length() + change.oldId.length() +
                                                    change.newScope.length() + change.newId.length()) *
                                                       4;
    return size;
}
} // namespace ovra
