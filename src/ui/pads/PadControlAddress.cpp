/*
 * Tells whether a pad has MIDI bindings by asking the assign controller for the binding summary of
 * up to two addresses.
 */
#include "ui/pads/PadControlAddress.h"

#include "controls/assign/MidiAssignController.h"
#include "controls/assign/PadAssignAddress.h"
#include "model/PadNumbering.h"

namespace ovra::ui
{
namespace
{
bool hasBindings(const MidiAssignController& controller, const ControlAddress& address)
{
    // The summary is display text, so this test depends on its exact wording for an address
    // without bindings.
    return controller.bindingSummary(address) != "unbound";
}
} // namespace

bool padHasMidiBinding(const MidiAssignController& controller, int pad)
{
    const auto resolved = assignTargets::describeDeskTarget(&controller, positionOfPad(pad), pad);
    const auto stable = ControlAddress::stable(padScope(pad), "pad");
    // The stable address is asked only when it differs and the first one has no bindings.
    return hasBindings(controller, resolved) || (resolved != stable && hasBindings(controller, stable));
}
} // namespace ovra::ui
