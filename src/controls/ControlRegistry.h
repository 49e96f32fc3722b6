#pragma once

#include "controls/ControlAddress.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ovra
{
// One control target: its address, its label and how to read and write its value
// (normalised 0..1). Either function may be empty: such a target can be shown but not driven.
struct ControlDescriptor
{
    ControlAddress address;
    juce::String label;
    std::function<float()> getValue;
    std::function<void(float)> setValue;

    bool canBeDriven() const { return static_cast<bool>(getValue) && static_cast<bool>(setValue); }
};

// Every control target the machine offers to MIDI bindings and host automation, found by
// address. Addresses are interned: each gets one ControlAddressId for the registry's life,
// whether or not a control is registered under it (yet). Message thread only.
class ControlRegistry
{
public:
    ControlRegistry() = default;
    ControlRegistry(const ControlRegistry&) = delete;
    ControlRegistry& operator=(const ControlRegistry&) = delete;

    // Adds or replaces the control at the descriptor's address; returns its id
    // (invalidControlAddressId for an address with an empty scope or id).
    ControlAddressId registerControl(ControlDescriptor descriptor);
    // False when nothing was registered there.
    bool unregisterControl(const ControlAddress& address);

    // The id of an address (new ids are handed out here); invalid for an empty scope or id.
    ControlAddressId intern(const ControlAddress& address);
    // The address of an id; empty for an unknown id.
    ControlAddress addressOf(ControlAddressId id) const;

    // The control registered at the address; null when none.
    const ControlDescriptor* resolve(const ControlAddress& address) const;
    const ControlDescriptor* resolve(ControlAddressId id) const;

    int size() const noexcept { return static_cast<int>(mControls.size()); }

private:
    using Key = std::pair<juce::String, juce::String>;
    std::map<Key, ControlAddressId> mIds;
    std::vector<ControlAddress> mAddresses;
    std::map<ControlAddressId, std::unique_ptr<ControlDescriptor>> mControls;
};
} // namespace ovra
