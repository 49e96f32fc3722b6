#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace ovra::project
{
// The turntable's stored values when a project has none of its own.
namespace turntableDefaults
{
inline constexpr int selectedPad = 0;
inline constexpr bool engaged = false;
inline constexpr double crossfaderPosition = 0.5; // centre
inline constexpr double crossfaderCurve = 1.0;    // sharp cut
inline constexpr bool crossfaderHamster = true;
inline constexpr double upfader = 1.0;
inline constexpr double eqBand = 0.5; // flat
} // namespace turntableDefaults

// Gives the project root a `turntable` child (appended when missing) and adds each
// missing turntable and crossfader value with its default. Never overwrites; no undo
// manager. The wide-pitch flag is not added: it exists only once it is set.
void ensureTurntableState(juce::ValueTree& root);
} // namespace ovra::project
