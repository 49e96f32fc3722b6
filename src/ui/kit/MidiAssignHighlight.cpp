/*
 * The order of the tests decides: an armed address shows as learning even when it is unregistered,
 * and a null controller gives unbound.
 */
#include "ui/kit/MidiAssignHighlight.h"

namespace ovra::ui
{
int MidiAssignHighlight::stateOf(const MidiAssignController* controller, const ControlAddress& address)
{
    if (controller == nullptr)
        return unbound;
    if (controller->isArmed(address))
        return learning;
    if (controller->registry().resolve(address) == nullptr)
        return unbound;
    return controller->bindingSummary(address) != "unbound" ? bound : unbound;
}
} // namespace ovra::ui
