#pragma once

#include "controls/ControlRegistry.h"

#include <vector>

namespace ovra::assignTargets
{
// Keeps the addresses a view registered, so that a new set replaces the old one and the
// holder's end unregisters them. Message thread only.
class Registration
{
public:
    Registration() = default;
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    // Unregisters every address registered before, then registers each descriptor.
    void reset(ControlRegistry& registry, std::vector<ControlDescriptor> descriptors);
    void clear();

    const std::vector<ControlAddress>& addresses() const noexcept { return mAddresses; }

private:
    ControlRegistry* mRegistry = nullptr;
    std::vector<ControlAddress> mAddresses;
};
} // namespace ovra::assignTargets
