#include "ui/pads/PadControlAddress.h"

#include "controls/assign/MidiAssignController.h"
#include "model/PadNumbering.h"

namespace ovra::ui
{
namespace
{
ControlAddress stablePadAddress(int pad)
{
    return ControlAddress::stable(padScope(pad), "pad");
}

bool hasBindings(const MidiAssignController& controller, const ControlAddress& address)
{
    return controller.bindingSummary(address) != "unbound";
}
} // namespace

ControlAddress padassign::padControlAddress(const MidiAssignController* controller, int position, int pad)
{
    const auto positional = ControlAddress::positional(ControlFamily::pad, position);
    if (controller == nullptr || controller->registry().resolve(positional) == nullptr)
        return positional;
    const auto stable = stablePadAddress(pad);
    return controller->registry().stableTargetFor(positional) == stable ? positional : stable;
}

bool padHasMidiBinding(const MidiAssignController& controller, int pad)
{
    const auto resolved = padassign::padControlAddress(&controller, positionOfPad(pad), pad);
    const auto stable = stablePadAddress(pad);
    return hasBindings(controller, resolved) || (resolved != stable && hasBindings(controller, stable));
}
} // namespace ovra::ui
