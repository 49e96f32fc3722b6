#include "controls/assign/PadAssignAddress.h"

#include "controls/assign/MidiAssignController.h"

namespace ovra::assignTargets
{
ControlAddress describeDeskTarget(const MidiAssignController* controller, int slot, int pad)
{
    const auto positional = ControlAddress::positional(ControlFamily::pad, slot);
    if (controller == nullptr || controller->registry().resolve(positional) == nullptr)
        return positional;
    const auto trigger = ControlAddress::stable(padScope(pad), "pad");
    return controller->positionalMatches(positional, trigger) ? positional : trigger;
}
} // namespace ovra::assignTargets
