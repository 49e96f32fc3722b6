/*
 * Translates between the host slot table and the Macros page. Reading goes through buildRows,
 * which joins the table, the control registry and the default map into one row per Macro. The
 * table is held as const here, so edits go out as HostSlotMappingChange lists to the Macro
 * mapping, and refreshSlots then reads back what the table really holds. Rows are therefore never
 * altered directly by an edit.
 */
#include "ui/settings/HostSlotsViewModel.h"

#include "controls/HostSlots.h"
#include "effectcontrol/EffectsController.h"
#include "model/HostParams.h"
#include "processor/IMacroMapping.h"
#include "ui/settings/MacroTargetPickerBuilder.h"

#include <algorithm>

namespace ovra::ui
{
namespace
{
// The change that maps a slot (1..macroCount) back to its entry of the default table.
HostSlotMappingChange defaultMappingOf(const HostSlotMappingSnapshot& defaults, int slot)
{
    // Slots count from 1 and entries from 0: slot 1 reads entries[0], slot 64 reads entries[63]. A
    // slot of 0 would index far outside the table, so callers check the range first.
    const auto& entry = defaults.entries[static_cast<size_t>(slot - 1)];
    HostSlotMappingChange change;
    change.slot = slot;
    change.newScope = entry.instanceId;
    change.newId = entry.paramKey;
    change.newValue = entry.lastValue;
    return change;
}
} // namespace

// buildRows reads mServices, so that member has to stay declared before mRows, since members are
// initialised in declaration order.
HostSlotsViewModel::HostSlotsViewModel(HostSlotsServices services)
    : mServices(services)
    , mRows(buildRows())
{
}

std::vector<HostSlotsViewModel::Row> HostSlotsViewModel::buildRows() const
{
    std::vector<Row> rows;
    const auto* slots = mServices.slots;
    if (slots == nullptr)
        return rows;
    const auto& registry = mServices.controls;
    const auto defaults = HostParams::defaultSlotTable();
    rows.reserve(HostSlots::macroCount);
    for (int macro = 1; macro <= HostSlots::macroCount; ++macro)
    {
        Row row;
        row.slot = macro;
        // isMapped and targetId take a number one above the Macro's, so Macro 1 is asked for as 2
        // and Macro 64 as 65. addressText, macroScope and macroId below take the Macro number
        // itself.
        const int slot = macro + 1;
        if (slots->isMapped(slot))
        {
            // A mapped slot counts as missing until proven usable: its id must lie in
            // 1..internedCount, the registry must resolve the address, and the control must accept
            // being driven.
            row.state = RowState::missing;
            const auto id = slots->targetId(slot);
            if (id >= 1 && id <= registry.internedCount())
                if (const auto* d = registry.resolve(registry.addressForId(id));
                    d != nullptr && d->canBeDriven())
                {
                    row.state = RowState::usable;
                    row.targetLabel = d->label;
                }
        }
        row.addressText = slots->addressText(macro);
        const auto& entry = defaults.entries[static_cast<size_t>(macro - 1)];
        // Only scope and id decide this; the default entry's lastValue plays no part.
        row.isDefault =
            slots->macroScope(macro) == entry.instanceId && slots->macroId(macro) == entry.paramKey;
        rows.push_back(std::move(row));
    }
    return rows;
}

void HostSlotsViewModel::addListener(Listener* listener)
{
    // Ignores null and a second registration, so a listener is told once per change.
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void HostSlotsViewModel::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void HostSlotsViewModel::refreshSlots()
{
    auto fresh = buildRows();
    if (fresh == mRows)
        return;
    // Stored before anyone is told, so a listener that calls rows() sees the new state.
    mRows = std::move(fresh);
    // Walks a copy, because a listener may add or remove listeners while being called. The lookup
    // in the live list skips one that was removed during the round.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            listener->slotsChanged();
}

std::vector<MacroTargetPickerModel::Candidate> HostSlotsViewModel::pickerCandidates() const
{
    std::vector<MacroTargetPickerModel::Candidate> candidates;
    const auto* slots = mServices.slots;
    if (slots == nullptr)
        return candidates;
    for (const auto& descriptor : mServices.controls.snapshot())
    {
        const auto& address = descriptor.address;
        // Mapping stores a scope and an id, so only controls addressed by stable identity qualify,
        // and the table must accept the pair as well.
        if (address.kind == ControlAddressKind::stableIdentity &&
            slots->canMapTarget(address.scope, address.id))
            candidates.push_back({address.scope, address.id, descriptor.label});
    }
    return candidates;
}

MacroTargetPickerModel
HostSlotsViewModel::buildPickerModel(const std::vector<MacroTargetPickerModel::Candidate>& candidates,
                                     const juce::String& query) const
{
    auto& effects = mServices.effects;
    return buildMacroTargetPickerModel(
        candidates, query, [&effects](int64_t instanceId) { return effects.describeAllChains(instanceId); });
}

bool HostSlotsViewModel::mapSlot(int slot, const juce::String& scope, const juce::String& id)
{
    // Also catches slot 0, the panel's value for a closed picker.
    if (slot < 1 || slot > HostSlots::macroCount || scope.isEmpty() || id.isEmpty())
        return false;
    HostSlotMappingChange change;
    change.slot = slot;
    change.newScope = scope;
    change.newId = id;
    const bool done = mServices.macros.mapMacroTargets({change}, MacroMapAction::map);
    // Runs after a refused edit too; if the table is unchanged, the rows compare equal and nobody
    // is notified.
    refreshSlots();
    return done;
}

bool HostSlotsViewModel::clearSlot(int slot)
{
    HostSlotMappingChange change;
    change.slot = slot;
    const bool done = mServices.macros.mapMacroTargets({change}, MacroMapAction::clear);
    refreshSlots();
    return done;
}

bool HostSlotsViewModel::resetSlotToDefault(int slot)
{
    if (slot < 1 || slot > HostSlots::macroCount)
        return false;
    const bool done = mServices.macros.mapMacroTargets(
        {defaultMappingOf(HostParams::defaultSlotTable(), slot)}, MacroMapAction::restoreDefault);
    refreshSlots();
    return done;
}

bool HostSlotsViewModel::resetAllToDefault()
{
    const auto defaults = HostParams::defaultSlotTable();
    std::vector<HostSlotMappingChange> changes;
    for (int slot = 1; slot <= HostSlots::macroCount; ++slot)
        changes.push_back(defaultMappingOf(defaults, slot));
    // All changes travel in one call followed by one refresh, so listeners hear of the whole reset
    // at most once.
    const bool done =
        mServices.macros.mapMacroTargets(std::move(changes), MacroMapAction::resetAll);
    refreshSlots();
    return done;
}

void HostSlotsViewModel::learnSlot(int slot)
{
    if (slot < 1 || slot > HostSlots::macroCount)
        return;
    // When the mapping refuses to start, the callback stays silent, so the owner does not react to
    // a learn that is not running.
    if (!mServices.macros.beginMacroAssign(slot))
        return;
    if (onLearnStarted)
        onLearnStarted();
}
} // namespace ovra::ui
