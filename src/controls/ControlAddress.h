#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra
{
enum class ControlAddressKind : std::uint8_t
{
    none = 0,
    positionalSlot = 1,
    stableIdentity = 2,
};

// The physical family of a positional control.
enum class ControlFamily : std::uint8_t
{
    button = 0,
    transport = 1,
    pad = 2,
    fader = 3,
    knob = 4,
};

// The address of a control of the machine. A stable address names a control by a scope
// ("pad", "group", "master", "app", an effect instance ...) and an id inside it; a positional
// address names the n-th physical control of a family (the first bank button, the third fader),
// whatever it currently drives. The empty address names nothing.
struct ControlAddress
{
    ControlAddressKind kind = ControlAddressKind::none;
    ControlFamily family = ControlFamily::button;
    std::int32_t slot = -1;
    juce::String scope;
    juce::String id;

    ControlAddress() = default;
    // A stable address.
    ControlAddress(juce::String scopeText, juce::String idText)
        : kind(ControlAddressKind::stableIdentity)
        , scope(std::move(scopeText))
        , id(std::move(idText))
    {
    }

    static ControlAddress positional(ControlFamily family, std::int32_t slot)
    {
        ControlAddress address;
        address.kind = ControlAddressKind::positionalSlot;
        address.family = family;
        address.slot = slot;
        return address;
    }

    // Same kind; stable addresses compare scope and id, positional ones family and slot; all
    // empty addresses are equal.
    bool operator==(const ControlAddress& other) const
    {
        if (kind != other.kind)
            return false;
        switch (kind)
        {
            case ControlAddressKind::stableIdentity:
                return scope == other.scope && id == other.id;
            case ControlAddressKind::positionalSlot:
                return family == other.family && slot == other.slot;
            case ControlAddressKind::none:
                break;
        }
        return true;
    }
    bool operator!=(const ControlAddress& other) const { return !(*this == other); }
};

// A control address as a number, handed out once per address by the control registry.
using ControlAddressId = int32_t;
inline constexpr ControlAddressId invalidControlAddressId = -1;
} // namespace ovra
