#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ovra
{
enum class ControlAddressKind : uint8_t
{
    none = 0,
    positionalSlot = 1,
    stableIdentity = 2,
};

// The families of the physical controls an external surface sees.
enum class ControlFamily : uint8_t
{
    button = 0,
    transport = 1,
    pad = 2,
    fader = 3,
    knob = 4,
};

// How many positional slots a family has (29 buttons, 3 transport keys, 8 pads, 8 faders,
// 3 knobs); 0 for a family above knob.
int positionalSlotCount(ControlFamily family) noexcept;

// What a MIDI binding, MIDI learn, the assign mode or a host Macro can drive. A stable
// address names a target by its owner ("app", "master", "pad.3", "group.2", "fx.<id>") and an
// id within it; a positional address names a physical control of an external surface
// (family and 0-based slot), which drives whatever stable target it is currently mapped to.
// A plain value type.
struct ControlAddress
{
    ControlAddressKind kind = ControlAddressKind::none;
    ControlFamily family = ControlFamily::button;
    int32_t slot = -1;
    juce::String scope;
    juce::String id;

    static ControlAddress stable(const juce::String& scope, const juce::String& id);
    static ControlAddress positional(ControlFamily family, int slot);

    // Stable: both texts non-empty. Positional: a known family and a slot within its count.
    bool isValid() const noexcept;

    // "pad.3/pitch", "Fader 0", or "<invalid>".
    juce::String toString() const;

    bool operator==(const ControlAddress& other) const noexcept;
    bool operator!=(const ControlAddress& other) const noexcept { return !(*this == other); }
    // By kind; positional by family then slot; stable by scope then id (code point order).
    bool operator<(const ControlAddress& other) const noexcept;
};

// "pad." and the pad number (0..31); "group." and the mixer group number (1..32).
juce::String padScope(int pad);
juce::String groupScope(int group);

// An address interned by the control registry: its 1-based index in the registry's address
// table. 0 (or anything below 1) is no address.
using ControlAddressId = int32_t;
inline constexpr ControlAddressId noControlAddressId = 0;
} // namespace ovra
