#pragma once

#include "controls/HostSlotMappingChange.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace ovra
{
// What a batch of Macro changes does.
enum class MacroMapAction : int
{
    map = 0,
    clear = 1,
    restoreDefault = 2,
    resetAll = 3,
};

// "Map Macro", "Clear Macro", "Default Macro" or "Reset Macros".
juce::String macroMapUndoName(MacroMapAction action);

// A Macro slot as it stands before a batch.
struct MacroSlotView
{
    juce::String scope;
    juce::String id;
    float value = 0.0f; // the reported value
    bool assigned = false;
    bool live = false; // assigned, and its control resolves now to a target it can read and write
};

inline constexpr int macroSlotCount = 64;
using MacroSlotTable = std::array<MacroSlotView, macroSlotCount>;

// Scope and id both non-empty, and the scope is not "app" except for the swing target.
bool isWellFormedMacroTarget(const juce::String& scope, const juce::String& id);

// Checks and completes a batch against the slots as they stand and returns the changes to
// perform: first the slots that must let go of a target another slot takes (map and
// restoreDefault only), then the batch without the changes that change nothing. The
// caller's records receive their old fields. Empty when the batch is refused (a slot outside
// 1..64, a slot twice, a target that is not mappable for map or not well-formed otherwise)
// or changes nothing. `isMappable` says whether a well-formed target can be driven by a Macro.
std::vector<HostSlotMappingChange>
planMacroMapping(const MacroSlotTable& slots, std::vector<HostSlotMappingChange>& changes,
                 MacroMapAction action,
                 const std::function<bool(const juce::String&, const juce::String&)>& isMappable);
} // namespace ovra
