#pragma once

#include "engine/LoadResult.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>
#include <vector>

namespace ovra
{
class IPadManager;
class ISampleLoader;
} // namespace ovra

namespace ovra::ui
{
class ISampleLoadUI;
} // namespace ovra::ui

namespace ovra::ui::machine
{
// One sound of a drop and the pad it is loaded onto.
using PadAssignment = std::pair<int, juce::URL>;

// Plans where the sounds of one drop go: the first onto startPad (replacing what it holds),
// every further one onto the next pad after it, up to pad 31, that holds no sample yet (the
// walk crosses bank borders; multi modes do not matter). Sounds left over are not planned.
// Empty for a start pad outside 0..31 or no sounds.
std::vector<PadAssignment> planDropOntoPads(int startPad, const std::vector<juce::URL>& sounds,
                                            const IPadManager& padManager);

// Plans the drop and starts one asynchronous load per planned pad. Each load's result goes to
// onEach (when set); when the last has finished, the UI (when given) shows one summary:
// "Loaded to pad B2", "Loaded 3 samples", "Loaded 3/5", or as a failure "Load failed: <reason>"
// (a path in the reason cut to its file name). Sounds that
// found no free pad are not loaded and are counted in one log line. Returns the assignments
// started, in order. Message thread.
std::vector<PadAssignment> authorDropOntoPads(int startPad, const std::vector<juce::URL>& sounds,
                                              ISampleLoader& loader, IPadManager& padManager,
                                              ISampleLoadUI* ui,
                                              std::function<void(int pad, const LoadResult&)> onEach);

// The summary of a finished drop of `total` loads of which `loaded` succeeded; single when the
// drop planned exactly one load.
juce::String dropSummaryText(int loaded, int total, const juce::String& lastError, bool single, int startPad);
} // namespace ovra::ui::machine
