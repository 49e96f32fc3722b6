#pragma once

#include "controls/ControlAddress.h"

namespace ovra
{
class MidiAssignController;

namespace assignTargets
{
// The address pad `pad` (0..31), shown at `positionInBank` (0..7) of the active bank, offers for
// MIDI assignment: the positional pad slot while that slot drives exactly this pad, so that a
// binding made on it follows bank changes; else the pad's own trigger ("pad.<n>"/"pad"). Without
// a controller, or when the slot resolves to nothing, the positional address.
ControlAddress padAssignAddress(MidiAssignController* controller, int positionInBank, int pad);
} // namespace assignTargets
} // namespace ovra
