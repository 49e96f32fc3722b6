#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace ovra::ui
{
// A tempo as every read-out writes it: to a tenth, halves away from zero, so that one tempo reads
// the same wherever it shows (a value a hair below 119.55 in binary still reads 119.6).
inline juce::String tempoText(double bpm)
{
    const double tenths = std::round(bpm * 10.0 + (bpm >= 0.0 ? 1.0e-7 : -1.0e-7)) / 10.0;
    return juce::String(tenths, 1);
}
} // namespace ovra::ui
