#pragma once

#include "controls/assign/MidiAssignController.h"

namespace ovra::ui
{
struct MidiAssignHighlight
{
    enum State : int
    {
        unbound = 0, // or not assignable
        bound = 1,
        learning = 2,
    };

    // 2 while learn is armed on the address, 1 when a registered address has bindings, else 0.
    static int stateOf(const MidiAssignController* controller, const ControlAddress& address);
};
} // namespace ovra::ui
