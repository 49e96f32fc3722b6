#pragma once

#include "controls/AssignTargetsRegistration.h"
#include "controls/MachineActionHooks.h"

namespace ovra
{
// Registers the machine's buttons, knobs, faders and tap tempo key as control targets of the
// "app" scope, driven through the face's hooks, and unregisters them again on detach or when it
// goes. Message thread only.
class MachineActionRegistrar
{
public:
    MachineActionRegistrar() = default;
    ~MachineActionRegistrar() = default;
    MachineActionRegistrar(const MachineActionRegistrar&) = delete;
    MachineActionRegistrar& operator=(const MachineActionRegistrar&) = delete;

    // Replaces whatever was registered before with the targets of these hooks.
    void attach(ControlRegistry& registry, MachineActionHooks hooks);
    void detach();

    const std::vector<ControlAddress>& addresses() const noexcept { return mRegistration.addresses(); }

    // The descriptors attach registers, in registration order.
    static std::vector<ControlDescriptor> describe(const MachineActionHooks& hooks);

private:
    assignTargets::Registration mRegistration;
};
} // namespace ovra
