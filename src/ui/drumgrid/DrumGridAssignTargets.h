#pragma once

#include "controls/ControlDescriptor.h"

#include <functional>
#include <vector>

namespace ovra::ui
{
class AssignableHotspots;
} // namespace ovra::ui

namespace ovra::ui::drumgrid
{
struct HeaderAreas;

// The grid's assignable actions, by value: fourteen presses and the tempo.
enum class GridAction : int
{
    playStop = 0,
    record,
    mode,
    segPrev,
    segNext,
    lenPrev,
    lenNext,
    zoomIn,
    zoomOut,
    clear,
    copy,
    paste,
    undo,
    redo,
    bpm,
    count
};

// The action's control id in the scope "app" ("gridPlayStop", ...).
const char* gridActionId(GridAction action);

// Each action's hotspot for assign mode, at its control's place in the header as laid out
// when asked (the areas outlive the hotspots).
void addGridHotspots(AssignableHotspots& hotspots, const HeaderAreas& areas);

// What the targets drive: a press of an action, the tempo and its range.
struct GridAssignServices
{
    std::function<void(GridAction)> run;
    // A finite value inside the range.
    std::function<void(double)> setTempo;
    std::function<double()> tempo;
    double minTempo = 30.0;
    double maxTempo = 400.0;
};

// The targets: a trigger for each press, a continuous target for the tempo.
std::vector<ControlDescriptor> gridAssignDescriptors(const GridAssignServices& services);
} // namespace ovra::ui::drumgrid
