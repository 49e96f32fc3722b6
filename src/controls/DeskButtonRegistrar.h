#pragma once

#include "controls/AssignAddresses.h"
#include "controls/AssignTargetsRegistration.h"

#include <functional>

namespace ovra
{
// The mixer desk's buttons as control targets: mute and solo of every pad and group strip, and
// the group down / group up steps of every pad. The desk's owner supplies the hooks; targets
// whose hooks are missing are left out. Attaching again replaces the whole set.
// Message thread only.
class DeskButtonRegistrar
{
public:
    using DeskTier = assignTargets::DeskTier;

    struct Hooks
    {
        // Whether the pad or group strip is muted (mute true) or soloed.
        std::function<bool(DeskTier tier, int index, bool mute)> isActive;
        // Toggles mute or solo of the strip, as an undoable edit.
        std::function<void(DeskTier tier, int index, bool mute)> toggle;
        // Moves the pad's mixer group by -1 or +1, as an undoable edit.
        std::function<void(int pad, int direction)> stepGroup;
    };

    void attach(ControlRegistry& registry, Hooks hooks);

    const std::vector<ControlAddress>& addresses() const noexcept { return mRegistration.addresses(); }

    static ControlDescriptor muteSolo(DeskTier tier, int index, bool mute, const Hooks& hooks);
    static ControlDescriptor groupStep(int pad, int direction, const Hooks& hooks);

private:
    assignTargets::Registration mRegistration;
};
} // namespace ovra
