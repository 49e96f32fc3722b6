/*
 * Derives a badge's text and state from the controller on each call and keeps nothing itself.
 */
#include "ui/kit/AssignBadgeState.h"

namespace ovra::ui
{
AssignBadgeContent assignBadgeOf(const MidiAssignController* controller, const ControlAddress& address)
{
    if (controller == nullptr || !controller->isAssignMode())
        return {};
    if (controller->registry().resolve(address) == nullptr)
        return {"no target yet", controller->isArmed(address) ? 2 : 0};
    const auto summary = controller->bindingSummary(address);
    // Armed is tested before bound, so a bound address being learned again shows 2 with its
    // current summary.
    if (controller->isArmed(address))
        return {summary, 2};
    return {summary, summary != "unbound" ? 1 : 0};
}
} // namespace ovra::ui
