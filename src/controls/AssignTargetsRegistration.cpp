/*
 * Remembers which addresses the registry accepted, so that clear takes back those and no others; a
 * registry still held must outlive this object, because the destructor calls into it.
 */
#include "controls/AssignTargetsRegistration.h"

namespace ovra::assignTargets
{
Registration::~Registration()
{
    clear();
}

void Registration::clear()
{
    if (mRegistry != nullptr)
        for (const auto& address : mAddresses)
            mRegistry->unregisterControl(address);
    mAddresses.clear();
    mRegistry = nullptr;
}

void Registration::reset(ControlRegistry& registry, std::vector<ControlDescriptor> descriptors)
{
    clear();
    mRegistry = &registry;
    for (auto& descriptor : descriptors)
    {
        // Copied before the move below, which may empty the descriptor.
        auto address = descriptor.address;
        if (registry.registerControl(std::move(descriptor)))
            mAddresses.push_back(std::move(address));
    }
}
} // namespace ovra::assignTargets
