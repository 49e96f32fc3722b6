#include "processor/MacroSlotMapping.h"

#include "controls/HostSlots.h"

#include <set>

namespace ovra
{
MacroMapKind macroMapKindFrom(int kind) noexcept
{
    switch (kind)
    {
    case 1: return MacroMapKind::Clear;
    case 2: return MacroMapKind::Default;
    case 3: return MacroMapKind::Reset;
    default: return MacroMapKind::Map;
    }
}

juce::String macroMapUndoName(int kind)
{
    switch (macroMapKindFrom(kind))
    {
    case MacroMapKind::Clear: return "Clear Macro";
    case MacroMapKind::Default: return "Default Macro";
    case MacroMapKind::Reset: return "Reset Macros";
    case MacroMapKind::Map: break;
    }
    return "Map Macro";
}

bool isWellFormedMacroTarget(const juce::String& scope, const juce::String& id)
{
    return HostSlots::isMacroCandidate(scope, id);
}

std::vector<MacroSlotChange> planMacroMapping(const MacroSlotTable& slots, std::vector<MacroSlotChange>& changes,
                                              int kind,
                                              const std::function<bool(const juce::String&, const juce::String&)>&
                                                  isMappable)
{
    const auto mapKind = macroMapKindFrom(kind);
    if (changes.empty())
        return {};

    std::set<int> inBatch;
    for (auto& change : changes)
    {
        if (change.slot < 1 || change.slot > macroSlotCount || !inBatch.insert(change.slot).second)
            return {};
        if (change.newScope.isNotEmpty() || change.newId.isNotEmpty())
        {
            const bool acceptable = mapKind == MacroMapKind::Map
                                        ? isWellFormedMacroTarget(change.newScope, change.newId) && isMappable
                                              && isMappable(change.newScope, change.newId)
                                        : isWellFormedMacroTarget(change.newScope, change.newId);
            if (!acceptable)
                return {};
        }
        const auto& before = slots[static_cast<size_t>(change.slot - 1)];
        change.oldScope = before.scope;
        change.oldId = before.id;
        change.oldValue = before.value;
        if (mapKind == MacroMapKind::Map || mapKind == MacroMapKind::Clear)
            change.newValue = change.oldValue;
    }

    std::vector<MacroSlotChange> result;
    if (mapKind == MacroMapKind::Map || mapKind == MacroMapKind::Default)
    {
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
        const bool sameTarget = change.newScope == change.oldScope && change.newId == change.oldId;
        // A NaN value never equals, so such a change is kept.
        if (sameTarget && (before.live || change.newValue == change.oldValue))
            continue;
        result.push_back(change);
    }
    return result;
}
} // namespace ovra
