// The drum grid's header controls as control targets of the scope "app" (ids beginning with
// "grid") and their hotspots for assign mode.
#include "ui/drumgrid/DrumGridAssignTargets.h"

#include "ui/assign/AssignableHotspots.h"
#include "ui/drumgrid/DrumGridGeometry.h"
#include "ui/drumgrid/DrumGridHeaderControls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace ovra::ui::drumgrid
{
namespace
{
// The text of one action. Its position in the table, not a field, says which action it belongs to.
struct GridActionEntry
{
    const char* id;
    const char* label;
};

// Indexed by the value of GridAction, so the order must follow the enum. A missing row would still
// compile and leave null texts at the end; a surplus one would not compile.
constexpr std::array<GridActionEntry, static_cast<size_t>(GridAction::count)> gridActionEntries{{
    {"gridPlayStop", "Play/Stop"},
    {"gridRecord", "Record"},
    {"gridMode", "Drum/Piano"},
    {"gridSegPrev", "Segment Prev"},
    {"gridSegNext", "Segment Next"},
    {"gridLenPrev", "Length Prev"},
    {"gridLenNext", "Length Next"},
    {"gridZoomIn", "Zoom In"},
    {"gridZoomOut", "Zoom Out"},
    {"gridClear", "Clear"},
    {"gridCopy", "Copy"},
    {"gridPaste", "Paste"},
    {"gridUndo", "Undo"},
    {"gridRedo", "Redo"},
    {"gridBpm", "BPM"},
}};

// Hotspots and descriptors both take their address from here, which keeps a clicked area and its
// registered target the same control.
ControlAddress gridAddressOf(GridAction action)
{
    return ControlAddress::stable("app", gridActionId(action));
}
} // namespace

const char* gridActionId(GridAction action)
{
    // A negative value wraps to a huge index, so this one comparison rejects both ends: -1 and 15
    // both give the empty id.
    const auto index = static_cast<size_t>(action);
    return index < gridActionEntries.size() ? gridActionEntries[index].id : "";
}

void addGridHotspots(AssignableHotspots& hotspots, const HeaderAreas& a)
{
    const std::pair<GridAction, const juce::Rectangle<int>*> spots[] = {
        {GridAction::playStop, &a.play},      {GridAction::record, &a.record},
        {GridAction::mode, &a.modeSwitch},    {GridAction::segPrev, &a.segmentDown},
        {GridAction::segNext, &a.segmentUp},  {GridAction::lenPrev, &a.lengthDown},
        {GridAction::lenNext, &a.lengthUp},   {GridAction::zoomIn, &a.zoomIn},
        {GridAction::zoomOut, &a.zoomOut},    {GridAction::clear, &a.clear},
        {GridAction::copy, &a.copy},          {GridAction::paste, &a.paste},
        {GridAction::undo, &a.undo},          {GridAction::redo, &a.redo},
        {GridAction::bpm, &a.tempoReadout},
    };
    // The capture copies the pointer, not the rectangle. The local table may go away, and each
    // call reads the place from the header layout as it is then.
    for (const auto& [action, area] : spots)
        hotspots.add(gridAddressOf(action), [area = area] { return *area; });
}

std::vector<ControlDescriptor> gridAssignDescriptors(const GridAssignServices& services)
{
    std::vector<ControlDescriptor> descriptors;
    descriptors.reserve(gridActionEntries.size());
    // The tempo is the last real action, value 14, so this covers the presses 0 to 13. A new press
    // must be placed before it in the enum to get a trigger.
    for (int key = 0; key < static_cast<int>(GridAction::bpm); ++key)
    {
        const auto action = static_cast<GridAction>(key);
        ControlDescriptor descriptor;
        descriptor.address = gridAddressOf(action);
        descriptor.label = gridActionEntries[static_cast<size_t>(key)].label;
        descriptor.kind = ControlKind::trigger;
        descriptor.setter = [run = services.run, action](float value)
        {
            // Only a positive value is a press. A button that sends 1 when pushed and 0 when let
            // go therefore runs the action once.
            if (run && value > 0.0f)
                run(action);
        };
        // A press has no state to report.
        descriptor.getter = [] { return 0.0f; };
        descriptors.push_back(std::move(descriptor));
    }

    ControlDescriptor tempo;
    tempo.address = gridAddressOf(GridAction::bpm);
    tempo.label = gridActionEntries[static_cast<size_t>(GridAction::bpm)].label;
    tempo.kind = ControlKind::continuous;
    tempo.min = static_cast<float>(services.minTempo);
    tempo.max = static_cast<float>(services.maxTempo);
    tempo.defaultValue = 120.0f;
    tempo.setter = [set = services.setTempo, low = services.minTempo, high = services.maxTempo](float value)
    {
        // Finiteness is tested first because clamping would let a NaN through. With a range of 30
        // to 400, 500 becomes 400 and 10 becomes 30.
        if (set && std::isfinite(value))
            set(std::clamp(static_cast<double>(value), low, high));
    };
    tempo.getter = [get = services.tempo]
    { return get ? static_cast<float>(get()) : static_cast<float>(defaultTempo); };
    descriptors.push_back(std::move(tempo));
    return descriptors;
}
} // namespace ovra::ui::drumgrid
