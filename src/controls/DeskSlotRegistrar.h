#pragma once

#include "controls/AssignAddresses.h"
#include "controls/AssignTargetsRegistration.h"

#include <functional>

namespace ovra
{
// The 32 positions of the mixer desk as control targets ("desk.0" .. "desk.31"): each with the
// seven strip fields, as 0..1 positions, and the four desk buttons. A slot drives whichever
// strip the desk shows at that position now, asked at every call. Message thread only.
class DeskSlotRegistrar
{
public:
    using DeskTier = assignTargets::DeskTier;
    // False when the desk shows no strip at the slot; else the strip's tier (pad or group) and
    // index (pad 0..31, group 1..32).
    using SlotResolver = std::function<bool(int slot, DeskTier& tier, int& index)>;

    void attach(ControlRegistry& registry, SlotResolver resolveSlot);

    const std::vector<ControlAddress>& addresses() const noexcept { return mRegistration.addresses(); }

private:
    assignTargets::Registration mRegistration;
};
} // namespace ovra
