#include "controls/ControlRegistry.h"

namespace ovra
{
ControlAddressId ControlRegistry::intern(const ControlAddress& address)
{
    if (address.scope.isEmpty() || address.id.isEmpty())
        return invalidControlAddressId;
    const Key key{address.scope, address.id};
    if (const auto found = mIds.find(key); found != mIds.end())
        return found->second;
    const auto id = static_cast<ControlAddressId>(mAddresses.size());
    mAddresses.push_back(address);
    mIds.emplace(key, id);
    return id;
}

ControlAddress ControlRegistry::addressOf(ControlAddressId id) const
{
    if (id < 0 || static_cast<size_t>(id) >= mAddresses.size())
        return {};
    return mAddresses[static_cast<size_t>(id)];
}

ControlAddressId ControlRegistry::registerControl(ControlDescriptor descriptor)
{
    const ControlAddressId id = intern(descriptor.address);
    if (id == invalidControlAddressId)
        return id;
    mControls[id] = std::make_unique<ControlDescriptor>(std::move(descriptor));
    return id;
}

bool ControlRegistry::unregisterControl(const ControlAddress& address)
{
    const auto found = mIds.find({address.scope, address.id});
    return found != mIds.end() && mControls.erase(found->second) > 0;
}

const ControlDescriptor* ControlRegistry::resolve(const ControlAddress& address) const
{
    const auto found = mIds.find({address.scope, address.id});
    return found != mIds.end() ? resolve(found->second) : nullptr;
}

const ControlDescriptor* ControlRegistry::resolve(ControlAddressId id) const
{
    const auto found = mControls.find(id);
    return found != mControls.end() ? found->second.get() : nullptr;
}
} // namespace ovra
