/*
 * Stores descriptors by address and answers lookups directly, through the positional map or by
 * interned handle. Changes update the maps first and tell the listeners afterwards, so a listener
 * that queries the registry sees the new state. resolveId reads a cached table of pointers; each
 * change that could alter an answer marks it stale, and the next resolveId call rebuilds it.
 */
#include "controls/ControlRegistry.h"

#include <algorithm>

namespace ovra
{
template <typename Call>
void ControlRegistry::callListeners(Call&& call)
{
    // A listener removed by an earlier one is skipped; one added meanwhile waits for the next.
    const auto listeners = mListeners;
    for (auto* listener : listeners)
        if (std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end())
            call(*listener);
}

bool ControlRegistry::registerControl(ControlDescriptor descriptor)
{
    if (!descriptor.address.isValid())
        return false;
    // Copied because the descriptor is moved away below, while the listeners still need the
    // address.
    const auto address = descriptor.address;
    if (auto found = mDescriptors.find(address); found != mDescriptors.end())
        found->second = std::move(descriptor);
    else
    {
        mDescriptors.emplace(address, std::move(descriptor));
        mResolvedStale = true;
    }
    callListeners([&](Listener& l) { l.controlRegistered(address); });
    return true;
}

bool ControlRegistry::unregisterControl(const ControlAddress& address)
{
    const auto found = mDescriptors.find(address);
    if (found == mDescriptors.end())
        return false;
    // The key dies with the erased node, and the caller's reference may point into it, so the
    // listeners get this copy.
    const auto removed = found->first;
    mDescriptors.erase(found);
    mResolvedStale = true;
    callListeners([&](Listener& l) { l.controlUnregistered(removed); });
    return true;
}

const ControlDescriptor* ControlRegistry::find(const ControlAddress& address) const
{
    const auto found = mDescriptors.find(address);
    return found != mDescriptors.end() ? &found->second : nullptr;
}

const ControlDescriptor* ControlRegistry::resolve(const ControlAddress& address) const
{
    switch (address.kind)
    {
        case ControlAddressKind::stableIdentity:
            return find(address);
        case ControlAddressKind::positionalSlot:
        {
            const auto mapped = mPositionalMap.find(address);
            // One hop is enough, because setPositionalTargets admits only stable addresses as
            // targets. The result is null when the pair exists but its target is not registered,
            // even if find would return the placeholder.
            return mapped != mPositionalMap.end() ? find(mapped->second) : nullptr;
        }
        case ControlAddressKind::none:
            break;
    }
    return nullptr;
}

ControlAddress ControlRegistry::stableTargetFor(const ControlAddress& address) const
{
    if (address.kind != ControlAddressKind::positionalSlot)
        return {};
    const auto mapped = mPositionalMap.find(address);
    return mapped != mPositionalMap.end() ? mapped->second : ControlAddress{};
}

bool ControlRegistry::setPositionalTargets(const std::vector<PositionalPair>& pairs)
{
    // The new map is built apart and replaces the old one whole, so a positional address left out
    // of pairs loses its target.
    std::map<ControlAddress, ControlAddress> next;
    bool clean = true;
    for (const auto& [positional, stable] : pairs)
    {
        if (positional.kind != ControlAddressKind::positionalSlot || !positional.isValid() ||
            stable.kind != ControlAddressKind::stableIdentity || !stable.isValid())
        {
            clean = false;
            continue;
        }
        if (auto [at, inserted] = next.emplace(positional, stable); !inserted)
        {
            at->second = stable;
            clean = false;
        }
    }
    // An empty list gets past this test and clears the map; a list with nothing usable leaves it
    // as it was.
    if (next.empty() && !pairs.empty())
        return false;

    // Both maps iterate in key order, so comparing them pair by pair is enough. The size test
    // comes first because std::equal would otherwise read past the end of a shorter map.
    const bool same =
        next.size() == mPositionalMap.size() &&
        std::equal(next.begin(), next.end(), mPositionalMap.begin(),
                   [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; });
    // The result reports on the input, not on whether the map changed.
    if (same)
        return clean;
    mPositionalMap = std::move(next);
    mResolvedStale = true;
    callListeners([](Listener& l) { l.positionalTargetsChanged(); });
    return clean;
}

ControlAddressId ControlRegistry::internAddress(const ControlAddress& address)
{
    if (!address.isValid())
        return noControlAddressId;
    if (const auto found = mInterned.find(address); found != mInterned.end())
        return found->second;
    mAddresses.push_back(address);
    // The cached table has no entry for the new handle yet, and resolveId indexes it without
    // another size check.
    mResolvedStale = true;
    // Taken after the push, so the first address gets handle 1 and sits at index 0. Entries are
    // never removed or reordered, which keeps old handles true.
    const auto id = static_cast<ControlAddressId>(mAddresses.size());
    mInterned.emplace(address, id);
    return id;
}

ControlAddressId ControlRegistry::findId(const ControlAddress& address) const
{
    const auto found = mInterned.find(address);
    return found != mInterned.end() ? found->second : noControlAddressId;
}

ControlAddress ControlRegistry::addressForId(ControlAddressId id) const
{
    if (id < 1 || id > internedCount())
        return {};
    return mAddresses[static_cast<size_t>(id - 1)];
}

const ControlDescriptor* ControlRegistry::resolveId(ControlAddressId id) const
{
    if (id < 1 || id > internedCount())
        return nullptr;
    // A rebuild resolves every interned address, so a run of changes costs one pass at the next
    // lookup. Unregistered addresses are cached as null.
    if (mResolvedStale)
    {
        // Map nodes keep their place until erased, so the pointers hold until the next change.
        mResolvedById.resize(mAddresses.size());
        for (size_t i = 0; i < mAddresses.size(); ++i)
            mResolvedById[i] = resolve(mAddresses[i]);
        mResolvedStale = false;
    }
    return mResolvedById[static_cast<size_t>(id - 1)];
}

std::vector<ControlDescriptor> ControlRegistry::snapshot() const
{
    std::vector<ControlDescriptor> copies;
    copies.reserve(mDescriptors.size());
    for (const auto& [address, descriptor] : mDescriptors)
        copies.push_back(descriptor);
    return copies;
}

void ControlRegistry::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void ControlRegistry::removeListener(Listener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}
} // namespace ovra
