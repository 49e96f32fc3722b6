#include "controls/HostSlotMappingCommand.h"

#include "model/HostParams.h"

namespace ovra
{
HostSlotMappingCommand::HostSlotMappingCommand(HostSlots& slots, juce::ValueTree projectRoot,
                                               std::vector<MacroSlotChange> changes)
    : mSlots(slots)
    , mRoot(std::move(projectRoot))
    , mChanges(std::move(changes))
{
}

bool HostSlotMappingCommand::perform()
{
    for (size_t i = 0; i < mChanges.size(); ++i)
    {
        const auto& change = mChanges[i];
        if (!mSlots.applyMapping(change.slot, change.newScope, change.newId, change.newValue))
        {
            restoreOld(i);
            return false;
        }
    }
    writeMap();
    return true;
}

bool HostSlotMappingCommand::undo()
{
    restoreOld(mChanges.size());
    writeMap();
    return true;
}

void HostSlotMappingCommand::restoreOld(size_t count)
{
    for (size_t i = count; i-- > 0;)
    {
        const auto& change = mChanges[i];
        mSlots.applyMapping(change.slot, change.oldScope, change.oldId, change.oldValue);
    }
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
                                                     change.newScope.length() + change.newId.length()) * 4;
    return size;
}
} // namespace ovra
