#pragma once

#include "ui/settings/MacroTargetPickerModel.h"

#include <cstdint>
#include <functional>

namespace ovra::ui
{
// Sorts the controls a Macro may drive into the picker's sections and groups and keeps those
// matching the query (lower-cased, trimmed; empty keeps all). `describeEffect` names the
// effect of an instance id ("Pad 5 FX 2 Delay", empty when unknown); it is asked once per
// effect scope.
MacroTargetPickerModel
buildMacroTargetPickerModel(const std::vector<MacroTargetPickerModel::Candidate>& candidates,
                            const juce::String& query,
                            const std::function<juce::String(int64_t)>& describeEffect);
} // namespace ovra::ui
