/*
 * Plans a batch of macro changes without performing any of them. planMacroMapping checks each
 * change and fills in its old fields from the slot table, then collects the releases of slots that
 * hold a wanted target, and last appends the changes that have an effect. A refusal partway leaves
 * the records before it already filled in.
 */
#include "processor/MacroSlotMapping.h"

#include "controls/HostSlots.h"

#include <set>

namespace ovra
{
juce::String macroMapUndoName(MacroMapAction action)
{
    switch (action)
    {
        case MacroMapAction::clear:
            return "Clear Macro";
        case MacroMapAction::restoreDefault:
            return "Default Macro";
        case MacroMapAction::resetAll:
            return "Reset Macros";
        case MacroMapAction::map:
            break;
    }
    return "Map Macro";
}

bool isWellFormedMacroTarget(const juce::String& scope, const juce::String& id)
{
    return HostSlots::isMacroCandidate(scope, id);
}

std::vector<HostSlotMappingChange>
planMacroMapping(const MacroSlotTable& slots, std::vector<HostSlotMappingChange>& changes,
                 MacroMapAction action,
                 const std::function<bool(const juce::String&, const juce::String&)>& isMappable)
{
    if (changes.empty())
        return {};

    // Holds the slots the batch names and later also those released for it, so no slot gets two
    // changes in the result.
    std::set<int> inBatch;
    for (auto& change : changes)
    {
        if (change.slot < 1 || change.slot > macroSlotCount || !inBatch.insert(change.slot).second)
            return {};
        if (change.newScope.isNotEmpty() || change.newId.isNotEmpty())
        {
            // Only a new mapping asks isMappable, and an empty function refuses it.
            const bool acceptable = action == MacroMapAction::map
                                        ? isWellFormedMacroTarget(change.newScope, change.newId) &&
                                              isMappable && isMappable(change.newScope, change.newId)
                                        : isWellFormedMacroTarget(change.newScope, change.newId);
            if (!acceptable)
                return {};
        }
        const auto& before = slots[static_cast<size_t>(change.slot - 1)];
        change.oldScope = before.scope;
        change.oldId = before.id;
        change.oldValue = before.value;
        // Mapping and clearing keep the slot's value; the other two actions use the newValue the
        // caller supplied.
        if (action == MacroMapAction::map || action == MacroMapAction::clear)
            change.newValue = change.oldValue;
    }

    std::vector<HostSlotMappingChange> result;
    if (action == MacroMapAction::map || action == MacroMapAction::restoreDefault)
    {
        // If only slot 5 holds a target and the batch just maps slot 2 to it, the result is the
        // release of slot 5, then the change to slot 2, so performing them in order does not put
        // the target on both.
        for (const auto& change : changes)
        {
            if (change.newScope.isEmpty() || change.newId.isEmpty())
                continue;
            for (int slot = 1; slot <= macroSlotCount; ++slot)
            {
                const auto& holder = slots[static_cast<size_t>(slot - 1)];
                if (!holder.assigned || holder.scope != change.newScope || holder.id != change.newId)
                    continue;
                // Only the first slot that holds the target is looked at.
                if (inBatch.insert(slot).second)
                    result.push_back({slot, holder.scope, holder.id, {}, {}, holder.value, holder.value});
                break;
            }
        }
    }

    for (const auto& change : changes)
    {
        const auto& before = slots[static_cast<size_t>(change.slot - 1)];
        // With an unchanged target, a live slot drops the change whatever its newValue, while one
        // that is not live keeps it if the value differs.
        const bool sameTarget = change.newScope == change.oldScope && change.newId == change.oldId;
        // A NaN value never equals, so such a change is kept.
        if (sameTarget && (before.live || change.newValue == change.oldValue))
            continue;
        result.push_back(change);
    }
    return result;
}
} // namespace ovra
