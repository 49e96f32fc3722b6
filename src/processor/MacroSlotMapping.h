#pragma once

#include "controls/MacroSlotChange.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ovra
{
// What a batch of Macro changes does; other values count as Map.
enum class MacroMapKind : int
{
    Map = 0,
    Clear = 1,
    Default = 2,
    Reset = 3,
};

MacroMapKind macroMapKindFrom(int kind) noexcept;
// "Map Macro", "Clear Macro", "Default Macro" or "Reset Macros".
juce::String macroMapUndoName(int kind);

// A Macro slot as it stands before a batch.
struct MacroSlotView
{
    juce::String scope;
    juce::String id;
    float value = 0.0f;
    bool assigned = false;
    bool live = false; // assigned, and its control resolves to a target it can read and write
};

inline constexpr int macroSlotCount = 64;
using MacroSlotTable = std::array<MacroSlotView, macroSlotCount>;

// Scope and id both non-empty, and the scope is not "app" except for the swing target.
bool isWellFormedMacroTarget(const juce::String& scope, const juce::String& id);

// Checks and completes a batch against the slots as they stand and returns the changes to
// perform: first the slots that must let go of a target another slot takes (Map and
// Default only), then the batch without the changes that change nothing. The caller's
// records receive their old fields. Empty when the batch is refused (a slot outside 1..64,
// a slot twice, a target that is not mappable for Map or not well-formed otherwise) or
// changes nothing. `isMappable` says whether a well-formed target can be driven by a Macro.
std::vector<MacroSlotChange> planMacroMapping(const MacroSlotTable& slots, std::vector<MacroSlotChange>& changes,
                                              int kind,
                                              const std::function<bool(const juce::String&, const juce::String&)>&
                                                  isMappable);
} // namespace ovra
