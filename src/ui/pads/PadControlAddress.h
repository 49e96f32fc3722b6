#pragma once

#include "controls/ControlAddress.h"

namespace ovra
{
class MidiAssignController;
} // namespace ovra

namespace ovra::ui
{
namespace padassign
{
// The address under which an on-screen pad is assignable: the positional pad address (family
// pad, slot = position 0..7) when there is no controller or nothing is registered there; else
// the positional address when it currently drives the pad's stable address ("pad.<n>"/"pad"),
// otherwise that stable address.
ControlAddress padControlAddress(const MidiAssignController* controller, int position, int pad);
} // namespace padassign

// Whether MIDI bindings exist for the pad: for the address the controller resolves for it
// (position pad mod 8), or, when that differs, for its stable address.
//
// (Stands in for the MIDI learn controller's binding table: the assign controller's own
// bindings answer until the learn controller exists.)
bool padHasMidiBinding(const MidiAssignController& controller, int pad);
} // namespace ovra::ui
