#pragma once

#include "midi/CompiledBindingTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace ovra
{
class MidiRouter;

// The routes and bound entries of one input slot, as captured from the published table.
struct SlotSnapshot
{
    int32_t slot = 0;
    std::array<uint16_t, CompiledBindingTable::numChannels> routes{}; // channels 1..16
    // In table order: class, channel, number.
    std::vector<std::pair<BindingLocation, CompiledBindingTable::Entry>> bindings;

    bool operator==(const SlotSnapshot& other) const noexcept
    {
        return slot == other.slot && routes == other.routes && bindings == other.bindings;
    }
};

// Whole input slots as an undo step: the slots as they were before and after a change of their
// routes or of a device's map. Perform writes `after`, undo `before`, all slots in one table edit
// (each slot emptied, then rebuilt exactly as captured), and asks the audio thread to release
// every pad note held through those slots. After a write the router accepted, the auto-save
// hook (when set) is told each slot in order.
//
// Message thread only. The router must outlive the command.
class MidiDeviceMappingCommand final : public juce::UndoableAction
{
public:
    MidiDeviceMappingCommand(MidiRouter* router, std::vector<SlotSnapshot> before, std::vector<SlotSnapshot> after,
                             std::function<void(int)> autoSave);

    bool perform() override { return write(mAfter); }
    bool undo() override { return write(mBefore); }
    int getSizeInUnits() override;

    // One snapshot per slot 0..7 given (others skipped), in the order given.
    static std::vector<SlotSnapshot> captureSlots(const MidiRouter& router, const std::vector<int32_t>& slots);
    // Writes the snapshots in one table edit and asks for their slots' notes to be released.
    // False without a router or snapshot, or when the router refused part of the edit.
    static bool applySnapshots(MidiRouter* router, const std::vector<SlotSnapshot>& snapshots);

private:
    bool write(const std::vector<SlotSnapshot>& snapshots);

    MidiRouter* mRouter;
    std::vector<SlotSnapshot> mBefore;
    std::vector<SlotSnapshot> mAfter;
    std::function<void(int)> mAutoSave;
};
} // namespace ovra
