#pragma once

#include "midi/CompiledBindingTable.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace ovra
{
class MidiRouter;

// One binding of the published table as an undo step: the entry at one location before and
// after. Perform writes `after`, undo `before` (an entry without the bound bit removes the
// binding), each as one table edit; after a write the router accepted, the auto-save hook (when
// set) is told the location's slot.
//
// Message thread only. The router must outlive the command.
class MidiBindingCommand final : public juce::UndoableAction
{
public:
    MidiBindingCommand(MidiRouter* router, const BindingLocation& location, CompiledBindingTable::Entry before,
                       CompiledBindingTable::Entry after, std::function<void(int)> autoSave);

    bool perform() override { return write(mAfter); }
    bool undo() override { return write(mBefore); }
    int getSizeInUnits() override { return static_cast<int>(sizeof(*this)); }

    const BindingLocation& location() const noexcept { return mLocation; }

private:
    bool write(CompiledBindingTable::Entry entry);

    MidiRouter* mRouter;
    BindingLocation mLocation;
    CompiledBindingTable::Entry mBefore;
    CompiledBindingTable::Entry mAfter;
    std::function<void(int)> mAutoSave;
};
} // namespace ovra
