#pragma once

#include "controls/assign/MidiAssignController.h"
#include "framework/ListenTo.h"
#include "ui/kit/AssignBadge.h"

namespace ovra::ui
{
// Moves a view's listener from the assign controller it joined to `next` (either may be null)
// and lets `next` see the real mouse buttons; false, with nothing done, when `next` is the
// controller joined already.
inline bool joinAssignController(MidiAssignController*& joined, MidiAssignController* next,
                                 MidiAssignController::Listener* listener)
{
    if (!qoru::ui::listenTo(joined, next, listener))
        return false;
    if (joined != nullptr)
        installAssignMouseQuery(*joined);
    return true;
}
} // namespace ovra::ui
