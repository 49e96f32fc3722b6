#pragma once

#include "controls/ControlAddress.h"

namespace ovra
{
class MidiAssignController;

namespace assignTargets
{
// The address pad `pad` (0..31), shown at `slot` (its position 0..7 in the active bank), offers
// for MIDI assignment: the positional pad slot while that slot drives exactly this pad, so that a
// binding made on it follows bank changes; else the pad's own trigger ("pad.<n>"/"pad"). Without
// a controller, or when the slot resolves to nothing, the positional address.
ControlAddress describeDeskTarget(const MidiAssignController* controller, int slot, int pad);
} // namespace assignTargets
} // namespace ovra
