#pragma once

#include "controls/HostSlotMappingChange.h"
#include "processor/MacroSlotMapping.h"

#include <vector>

namespace ovra
{
// The edits of the 64 host Macros that the screens ask for: a checked batch of target changes
// as one undoable step, and learning a Macro from a control touched on screen. Message thread.
class IMacroMapping
{
public:
    virtual ~IMacroMapping() = default;

    // Checks a batch of Macro changes and performs it as one undoable step named after the
    // action; false when refused or when nothing would change.
    virtual bool mapMacroTargets(std::vector<HostSlotMappingChange> changes, MacroMapAction action) = 0;
    // Starts learning Macro 1..64 by touching a control on screen; false when nothing can
    // take the assignment.
    virtual bool beginMacroAssign(int macro) = 0;
};
} // namespace ovra
