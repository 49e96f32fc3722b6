/*
 * Converts between a target's value and its 0..1 position, in both directions. A custom map in the
 * descriptor replaces the range, skew and step rules; otherwise the two functions apply min, max
 * and skew as inverses, and only the way back to a value snaps to steps.
 */
#include "controls/ControlDescriptor.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
float clampedPosition(float position)
{
    // std::clamp would pass NaN through, so it is caught first.
    return std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
}

bool skewApplies(float skew)
{
    // A skew of zero or below counts as linear, which also keeps 1 / skew finite for zero.
    return skew > 0.0f && skew != 1.0f;
}
} // namespace

ControlDescriptor appDescriptor(const juce::String& id, const juce::String& label, ControlKind kind)
{
    ControlDescriptor descriptor;
    descriptor.address = ControlAddress::stable("app", id);
    descriptor.label = label;
    descriptor.kind = kind;
    return descriptor;
}

float normalisedPositionOf(const ControlDescriptor& descriptor, float value)
{
    if (descriptor.toNormalized)
    {
        const auto toNormalized = descriptor.toNormalized;
        return clampedPosition(toNormalized(value));
    }
    float position = descriptor.max != descriptor.min
                         ? (value - descriptor.min) / (descriptor.max - descriptor.min)
                         : 0.0f;
    position = clampedPosition(position);
    // With range 0..127 and skew 2, value 63.5 is position 0.5 and becomes 0.25; the inverse takes
    // the square root and returns 63.5.
    if (skewApplies(descriptor.skew))
        position = std::pow(position, descriptor.skew);
    return position;
}

float valueAtNormalisedPosition(const ControlDescriptor& descriptor, float position)
{
    float p = clampedPosition(position);
    if (descriptor.fromNormalized)
    {
        // The copy stays alive if the call replaces the descriptor.
        const auto fromNormalized = descriptor.fromNormalized;
        return fromNormalized(p);
    }
    if (skewApplies(descriptor.skew))
        p = std::pow(p, 1.0f / descriptor.skew);
    if (descriptor.steps > 1)
    {
        const auto last = static_cast<float>(descriptor.steps - 1);
        // With 5 steps last is 4, so 0.4 becomes 1.6, rounds to 2 and gives 0.5.
        p = std::round(p * last) / last; // std::round rounds halves away from zero
    }
    else if (descriptor.steps == 1)
    {
        // A single step would make last 0 and divide by it, so the result is min.
        p = 0.0f;
    }
    return descriptor.min + (descriptor.max - descriptor.min) * p;
}
} // namespace ovra
