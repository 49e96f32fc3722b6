#pragma once

#include "model/HostSlotMappingSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace ovra
{
// The project's record of what the host's 64 automation macros drive, kept in the
// root's `hostParams` node (one `hostParamSlot` child per slot) so that a saved project
// brings its macro assignments and their last values back.
// Message thread only. Writes pass no undo manager: the caller's command is the step.
class HostParams
{
public:
    static constexpr int schemaVersion = 1;

    HostParams() = delete;

    // Slots 1..32 drive the pitch of pads 0..31 (at 64/127), slots 33..64 their volume
    // (at 1.0).
    static HostSlotMappingSnapshot defaultSlotTable();

    // Gives the project a `hostParams` node; when it holds no slot yet, fills it with
    // the default table. A node that already holds a slot is left as it is.
    static void ensure(juce::ValueTree& root);

    // The table a `hostParams` node describes (possibly invalid: all slots unmapped).
    // The first child of each slot number 1..64 counts; values are repaired to 0..1;
    // a slot missing either text is unmapped (and keeps its value).
    static HostSlotMappingSnapshot readSlots(const juce::ValueTree& hostParams);

    // Writes all 64 slots, changing only what differs from the table.
    static void writeSlots(juce::ValueTree& root, const HostSlotMappingSnapshot& table);

    // Writes the macros' current values (slot order) into the slots that exist;
    // creates nothing.
    static void storeLastValues(juce::ValueTree& root,
                                const std::array<float, HostSlotMappingSnapshot::slotCount>& values);

    // The first slot child with that number; invalid when none.
    static juce::ValueTree findSlot(const juce::ValueTree& hostParams, int slot);

    // Writes lastValue unless it already holds exactly that value.
    static void setLastValue(juce::ValueTree& slotTree, double value);

    static juce::ValueTree makeSlotTree(int slot, const HostSlotMappingSnapshot::Entry& entry);
};
} // namespace ovra
