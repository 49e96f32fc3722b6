#pragma once

namespace ovra
{
class MidiAssignController;
} // namespace ovra

namespace ovra::ui
{
// Whether MIDI bindings exist for the pad: for the address the controller resolves for it
// (position pad mod 8), or, when that differs, for its stable address.
//
// (Stands in for the MIDI learn controller's binding table: the assign controller's own
// bindings answer until the learn controller exists.)
bool padHasMidiBinding(const MidiAssignController& controller, int pad);
} // namespace ovra::ui
