/*
 * Captures the routes and bindings of whole input slots from the router's table and writes them
 * back as one edit. captureSlots builds the snapshots; perform and undo both go through write,
 * which hands its list to applySnapshots and calls the auto-save hook only after the router
 * accepted the edit. The command owns both states, so undo and redo do not depend on what the
 * table holds by then.
 */
#include "midi/MidiDeviceMappingCommand.h"

#include "midi/BoundEntries.h"
#include "midi/MidiRouter.h"

#include <cstdint>

namespace ovra
{
MidiDeviceMappingCommand::MidiDeviceMappingCommand(MidiRouter* router, std::vector<SlotSnapshot> before,
                                                   std::vector<SlotSnapshot> after,
                                                   std::function<void(int)> autoSave)
    : mRouter(router)
    , mBefore(std::move(before))
    , mAfter(std::move(after))
    , mAutoSave(std::move(autoSave))
{
}

int MidiDeviceMappingCommand::getSizeInUnits()
{
    // An estimate that grows with the bindings: one slot with 10 before and 12 after adds two
    // snapshots and 22 pairs. front() stands inside sizeof and is not evaluated, so an empty list
    // is fine.
    uint32_t size = sizeof(*this);
    for (const auto* list : {&mBefore, &mAfter})
        for (const auto& snapshot : *list)
            size += static_cast<uint32_t>(sizeof(SlotSnapshot) +
                                          snapshot.bindings.size() * sizeof(snapshot.bindings.front()));
    return static_cast<int>(size);
}

bool MidiDeviceMappingCommand::write(const std::vector<SlotSnapshot>& snapshots)
{
    if (!applySnapshots(mRouter, snapshots))
        return false;
    if (mAutoSave)
        for (const auto& snapshot : snapshots)
            mAutoSave(snapshot.slot);
    return true;
}

std::vector<SlotSnapshot> MidiDeviceMappingCommand::captureSlots(const MidiRouter& router,
                                                                 const std::vector<int32_t>& slots)
{
    std::vector<SlotSnapshot> snapshots;
    const auto& table = router.getTable();
    for (const int32_t slot : slots)
    {
        // A slot out of range is dropped, so the result can be shorter than the request.
        if (slot < 0 || slot >= CompiledBindingTable::numSlots)
            continue;
        SlotSnapshot snapshot;
        snapshot.slot = slot;
        // Channels count from 1 and the array from 0: channel 10 is kept at index 9.
        for (int channel = 1; channel <= CompiledBindingTable::numChannels; ++channel)
            snapshot.routes[static_cast<size_t>(channel - 1)] = table.routeWord(slot, channel);
        forEachBoundEntryOfSlot(table, slot,
                                [&](const BindingLocation& location, CompiledBindingTable::Entry entry)
                                { snapshot.bindings.emplace_back(location, entry); });
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

bool MidiDeviceMappingCommand::applySnapshots(MidiRouter* router, const std::vector<SlotSnapshot>& snapshots)
{
    if (router == nullptr || snapshots.empty())
        return false;
    MidiRouter::TableEdit edit;
    for (const auto& snapshot : snapshots)
    {
        // Both lists name the slot, so that routes and bindings made since the capture do not
        // survive; a snapshot without bindings leaves the slot with none.
        edit.resetRouteSlots.push_back(snapshot.slot);
        edit.clearBindingSlots.push_back(snapshot.slot);
        for (int channel = 1; channel <= CompiledBindingTable::numChannels; ++channel)
        {
            const uint16_t word = snapshot.routes[static_cast<size_t>(channel - 1)];
            edit.routes.push_back({snapshot.slot, channel,
                                   static_cast<uint8_t>(CompiledBindingTable::routeKind(word)),
                                   CompiledBindingTable::routeInstrumentPad(word),
                                   CompiledBindingTable::routeThru(word)});
        }
        for (const auto& [location, entry] : snapshot.bindings)
            edit.bindings.push_back({location.slot, static_cast<uint8_t>(location.bindingClass), location.channel,
                                     location.number, entry});
    }
    const bool accepted = router->editTable(edit);
    // Asked for whatever editTable answered, since a refusal may concern only part of the edit.
    for (const auto& snapshot : snapshots)
        router->requestSlotRelease(snapshot.slot);
    return accepted;
}
} // namespace ovra
