#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra
{
// The stable address of a control of the machine: a scope ("pad", "group", "master", "app",
// an effect instance ...) and an id inside it.
struct ControlAddress
{
    juce::String scope;
    juce::String id;

    bool operator==(const ControlAddress& other) const { return scope == other.scope && id == other.id; }
    bool operator!=(const ControlAddress& other) const { return !(*this == other); }
};

// A control address as a number, handed out once per address by the control registry.
using ControlAddressId = int32_t;
inline constexpr ControlAddressId invalidControlAddressId = -1;
} // namespace ovra
