#pragma once

#include "controls/ControlAddress.h"

#include <cstdint>

namespace ovra
{
// What the notes of one input slot and channel do.
enum class RouteKind : uint8_t
{
    off = 0,                   // play nothing
    padTrigger = 1,            // trigger pads by the pad note map
    instrument = 2,            // play the route's instrument pad with the notes' own numbers
    controlBindings = 3,       // play nothing; every message goes to the binding engine
    padTriggerAndControls = 4, // pads from the notes no binding uses; everything also to the bindings
};

// The message groups a route echoes to the MIDI output (bits of a mask).
struct ThruFlags
{
    static constexpr uint8_t notes = 1;       // note-on and note-off
    static constexpr uint8_t controllers = 2; // poly pressure, control and program change, pressure, bend
    static constexpr uint8_t realtime = 4;    // song position and real-time messages 0xF8..0xFD
    static constexpr uint8_t all = 7;
};

// The kind of message a binding listens to. Only notes and control changes are numbered.
enum class BindingClass : uint8_t
{
    note = 0,
    controlChange = 1,
    programChange = 2,
    channelPressure = 3,
    pitchBend = 4,
};
inline constexpr int numBindingClasses = 5;

inline constexpr bool isNumberedClass(BindingClass bindingClass) noexcept
{
    return bindingClass == BindingClass::note || bindingClass == BindingClass::controlChange;
}

// How a bound message sets its control.
enum class BindingMode : uint8_t
{
    absolute7Bit = 0,
    absolute14Bit = 1,
    relative = 2,
    toggle = 3,
    momentary = 4,
    trigger = 5,
};

// How a relative encoder writes its steps.
enum class RelativeEncoding : uint8_t
{
    twosComplement = 0,
    signMagnitude = 1,
    binaryOffset = 2,
};

// Options of a binding (bits of a mask).
struct BindingFlags
{
    static constexpr uint8_t softTakeover = 1;
    static constexpr uint8_t isLsbHalf = 2; // the fine half (controller n + 32) of a 14-bit pair
    static constexpr uint8_t invert = 4;
    static constexpr uint8_t all = 7;
};

// One route of a mapping: what the notes of a channel do and which groups are echoed.
struct RouteRecord
{
    int32_t channel = 1; // 1..16
    RouteKind kind = RouteKind::padTriggerAndControls;
    uint8_t instrumentPad = 0xFF; // 0..31; 0xFF none; anything above 31 plays nothing
    uint8_t thru = 0;             // ThruFlags

    bool operator==(const RouteRecord& other) const noexcept
    {
        return channel == other.channel && kind == other.kind && instrumentPad == other.instrumentPad &&
               thru == other.thru;
    }
};

// One binding of a mapping: which message drives which control, and how.
struct BindingRecord
{
    BindingClass bindingClass = BindingClass::controlChange;
    int32_t channel = 1; // 1..16
    int32_t number = 0;  // note or controller 0..127; ignored (0 in the table) for the other classes
    ControlAddress target;
    BindingMode mode = BindingMode::absolute7Bit;
    RelativeEncoding relative = RelativeEncoding::twosComplement;
    uint8_t flags = 0; // BindingFlags

    bool operator==(const BindingRecord& other) const noexcept
    {
        return bindingClass == other.bindingClass && channel == other.channel && number == other.number &&
               target == other.target && mode == other.mode && relative == other.relative &&
               flags == other.flags;
    }
};

// Where a binding sits: input slot 0..7, class, channel 1..16 and number (0 when unnumbered).
struct BindingLocation
{
    int32_t slot = 0;
    BindingClass bindingClass = BindingClass::note;
    int32_t channel = 1;
    int32_t number = 0;

    bool operator==(const BindingLocation& other) const noexcept
    {
        return slot == other.slot && bindingClass == other.bindingClass && channel == other.channel &&
               number == other.number;
    }
};
} // namespace ovra
