#pragma once

#include "controls/HostSlotMappingChange.h"
#include "controls/HostSlots.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace ovra
{
// The undo step of a change to the Macro map. Perform maps every changed Macro to its new
// target, undo back to its old one; either way, once the table is consistent, the whole map
// of 64 Macros is written into the project's hostParams node (without an undo manager: this
// command is the step). When the table refuses a change, every Macro of the command goes
// back to where it was, the project tree is left alone and the call fails.
//
// Created by the processor's Macro mapping only, which orders the changes: first those that
// take a target away from another Macro, then the caller's own. Message thread only.
class HostSlotMappingCommand final : public juce::UndoableAction
{
public:
    HostSlotMappingCommand(HostSlots& slots, juce::ValueTree projectRoot,
                           std::vector<HostSlotMappingChange> changes);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    const std::vector<HostSlotMappingChange>& getChanges() const noexcept { return mChanges; }

private:
    bool applyNew();
    bool applyOld();
    void writeMap();

    HostSlots& mSlots;
    juce::ValueTree mRoot;
    std::vector<HostSlotMappingChange> mChanges;
};
} // namespace ovra
