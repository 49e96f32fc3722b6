#pragma once

#include "model/StripField.h"

#include <array>

namespace ovra
{
// The seven values of one mixer strip as 32-bit floats, in StripField order. A record
// made without reading holds the defaults: all 0 and the fader at 1.
struct StripValues
{
    std::array<float, stripFieldCount> values{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    float& operator[](StripField field) { return values[static_cast<size_t>(stripFieldIndex(field))]; }
    float operator[](StripField field) const { return values[static_cast<size_t>(stripFieldIndex(field))]; }

    bool operator==(const StripValues&) const = default;
};
} // namespace ovra
