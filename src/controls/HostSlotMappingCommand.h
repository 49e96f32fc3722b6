#pragma once

#include "controls/HostSlots.h"
#include "controls/MacroSlotChange.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace ovra
{
// One undoable step that re-points a batch of Macro slots. Perform applies every change in
// order; when one is refused, the slots already changed get their old mappings back (in
// reverse order) and the step fails. Perform and undo both write the 64-slot map into the
// project's hostParams node (without an undo manager: this command is the step).
class HostSlotMappingCommand final : public juce::UndoableAction
{
public:
    HostSlotMappingCommand(HostSlots& slots, juce::ValueTree projectRoot, std::vector<MacroSlotChange> changes);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    const std::vector<MacroSlotChange>& getChanges() const noexcept { return mChanges; }

private:
    void restoreOld(size_t count);
    void writeMap();

    HostSlots& mSlots;
    juce::ValueTree mRoot;
    std::vector<MacroSlotChange> mChanges;
};
} // namespace ovra
