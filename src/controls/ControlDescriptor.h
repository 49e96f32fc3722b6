#pragma once

#include "controls/ControlAddress.h"

#include <cstdint>
#include <functional>

namespace ovra
{
// How a target reacts to a press: a trigger fires once, a momentary control follows the press
// and the release, a toggle flips, a continuous control takes a value in its range.
enum class ControlKind : uint8_t
{
    trigger = 0,
    momentary = 1,
    toggle = 2,
    continuous = 3,
};

// One control target: its address, how it is shown, its range and how its value is written and
// read. A descriptor without functions (a positional placeholder, a target shown but not
// driven) can be found but not driven.
//
// Whoever calls one of the functions calls a copy of it: a setter may rebuild a view, which
// registers the same address again and replaces this descriptor while the setter runs.
struct ControlDescriptor
{
    ControlAddress address;
    juce::String label;
    ControlKind kind = ControlKind::trigger;
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f;
    juce::String unit;
    // Curve exponent of the normalised position; 1 is linear.
    float skew = 1.0f;
    // Discrete positions including both ends; 0 is continuous.
    int32_t steps = 0;
    std::function<void(float)> setter;
    std::function<float()> getter;
    // Custom maps between a 0..1 position and a value; each replaces the range rules when present.
    std::function<float(float)> fromNormalized;
    std::function<float(float)> toNormalized;
    // Trigger targets: releasing the bound control writes min.
    bool releaseToMin = false;
    // When present and true, a press from MIDI writes a value scaled by the incoming value.
    std::function<bool()> velocitySensitive;
    // An endless (relative) control.
    bool isRelative = false;
    // When valid and registered, learning from a note binds this address instead.
    ControlAddress noteLearnTarget;

    // Both a setter and a getter: the target can be driven and read back.
    bool canBeDriven() const noexcept { return static_cast<bool>(setter) && static_cast<bool>(getter); }
};

// A descriptor of the program's own scope ("app") with its id, label and kind, nothing else set.
ControlDescriptor appDescriptor(const juce::String& id, const juce::String& label, ControlKind kind);

// The 0..1 position of a value of the target: its toNormalized, else the value's place in
// min..max (0 when they are equal) clamped to 0..1 and raised to skew.
float normalisedPositionOf(const ControlDescriptor& descriptor, float value);

// The value at a 0..1 position of a continuous target: its fromNormalized, else the inverse
// skew, the step quantisation (half away from zero) and the range.
float valueAtNormalisedPosition(const ControlDescriptor& descriptor, float position);
} // namespace ovra
