#pragma once

#include "controls/assign/MidiAssignController.h"

namespace ovra::ui
{
// What a control's badge shows: its text and its state (0 unbound or no target, 1 bound,
// 2 learning).
struct AssignBadgeContent
{
    juce::String label;
    int state = 0;
};

// The badge of an address: nothing without a controller; while assign mode is off only the
// cheap part (nothing is painted then, and the next switch-on recomputes every badge);
// otherwise the binding summary, or "no target yet" while the registry does not resolve it.
AssignBadgeContent assignBadgeOf(const MidiAssignController* controller, const ControlAddress& address);
} // namespace ovra::ui
