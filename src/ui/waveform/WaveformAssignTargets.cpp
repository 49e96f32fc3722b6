/*
 * Gives each editor action an address and label, a place on screen for assign mode, and a
 * descriptor through which a controller drives it. A single table, indexed by Action, supplies ids
 * and labels to both the hotspots and the descriptors, so the two meet at the same address.
 * Incoming values pass through the descriptors' setters to the Hooks, which do the work.
 */
#include "ui/waveform/WaveformAssignTargets.h"

#include "controls/ControlRegistry.h"

#include <array>
#include <cmath>

namespace ovra::ui::waveform
{
namespace
{
struct WaveformAssignEntry
{
    const char* id;
    const char* label;
};

// Rows must stand in the order of Action, since the enum value is the index. A surplus row does
// not compile, but a missing one would leave null pointers in the last entry.
constexpr std::array<WaveformAssignEntry, static_cast<size_t>(WaveformAssignTargets::Action::count)>
    waveformAssignEntries{{
        {"wfmPlayStop", "Play/Stop"},
        {"wfmLoop", "Loop"},
        {"wfmSnap", "Zero-Cross Snap"},
        {"wfmMakeup", "Make-up Gain"},
        {"wfmReverse", "Reverse"},
        {"wfmNormalize", "Normalize"},
        {"wfmTrim", "Trim"},
        {"wfmTrimSilence", "Trim Silence"},
        {"wfmAutoChop", "Auto-Chop"},
        {"wfmGridChop", "Grid Chop"},
        {"wfmAddRegion", "Add Region"},
        {"wfmDeleteRegion", "Delete Region"},
        {"wfmZoomIn", "Zoom In"},
        {"wfmZoomOut", "Zoom Out"},
        {"wfmFit", "Fit"},
        {"wfmUndo", "Undo"},
        {"wfmRedo", "Redo"},
        {"wfmInputGain", "SP Input Gain"},
        {"wfmMove", "Move"},
        {"wfmCut", "Cut"},
        {"wfmCopy", "Copy"},
        {"wfmPaste", "Paste"},
        {"wfmSetLoop", "Set Loop"},
    }};
} // namespace

WaveformAssignTargets::WaveformAssignTargets(Hooks hooks) : mHooks(std::move(hooks)) {}

const char* WaveformAssignTargets::id(Action action)
{
    const auto index = static_cast<size_t>(action);
    // Action::count and values outside the enum give an empty string instead of reading past the
    // table.
    return index < waveformAssignEntries.size() ? waveformAssignEntries[index].id : "";
}

const char* WaveformAssignTargets::label(Action action)
{
    const auto index = static_cast<size_t>(action);
    return index < waveformAssignEntries.size() ? waveformAssignEntries[index].label : "";
}

ControlAddress WaveformAssignTargets::addressOf(Action action)
{
    return ControlAddress::stable("app", id(action));
}

void WaveformAssignTargets::buildHotspots(const WaveformControlBounds& controls)
{
    // A second call would add each hotspot again, so only the first counts, and its controls
    // object must outlive the hotspots, which keep pointers into it.
    if (mHotspotsBuilt)
        return;
    mHotspotsBuilt = true;
    const auto& c = controls;
    const std::pair<Action, const juce::Rectangle<int>*> spots[] = {
        {Action::playStop, &c.play},     {Action::loop, &c.loop},
        {Action::snap, &c.zeroCross},    {Action::makeup, &c.makeupGain},
        {Action::reverse, &c.reverse},   {Action::normalize, &c.normalize},
        {Action::trim, &c.trim},         {Action::trimSilence, &c.trimSilence},
        {Action::autoChop, &c.autoChop}, {Action::gridChop, &c.gridChop},
        {Action::addRegion, &c.add},     {Action::deleteRegion, &c.remove},
        {Action::zoomIn, &c.zoomIn},     {Action::zoomOut, &c.zoomOut},
        {Action::fit, &c.fit},           {Action::undo, &c.undo},
        {Action::redo, &c.redo},         {Action::move, &c.move},
        {Action::cut, &c.cut},           {Action::copy, &c.copy},
        {Action::paste, &c.paste},       {Action::setLoop, &c.setLoop},
    };
    for (const auto& [action, area] : spots)
    {
        std::function<bool()> visible;
        // Make-up gain alone has a condition: it shows while the input stage is on, or when no
        // hook tells. The lambda holds this, so the object must stay where it is.
        if (action == Action::makeup)
            visible = [this] { return !mHooks.inputStageOn || mHooks.inputStageOn(); };
        // The pointer is captured and the rectangle read on each call, so a new layout needs no
        // new hotspots.
        mHotspots.add(
            addressOf(action), [area = area] { return *area; }, std::move(visible));
    }
}

std::vector<ControlDescriptor> WaveformAssignTargets::descriptors() const
{
    std::vector<ControlDescriptor> descriptors;
    descriptors.reserve(waveformAssignEntries.size());
    for (int key = 0; key < static_cast<int>(Action::count); ++key)
    {
        const auto action = static_cast<Action>(key);
        // Input gain is continuous and is added after the loop, which brings the list to the
        // table's size.
        if (action == Action::inputGain)
            continue;
        ControlDescriptor descriptor;
        descriptor.address = addressOf(action);
        descriptor.label = label(action);
        descriptor.kind = ControlKind::trigger;
        // Copies the hook rather than this, so the descriptor does not depend on this object's
        // lifetime. Only a value above 0 runs the action: a button sending 1 and then 0 runs it
        // once.
        descriptor.setter = [run = mHooks.run, action](float value)
        {
            if (value > 0.0f && run)
                run(action);
        };
        // A trigger holds no state, so it reads as 0.
        descriptor.getter = [] { return 0.0f; };
        descriptors.push_back(std::move(descriptor));
    }

    ControlDescriptor gain;
    gain.address = addressOf(Action::inputGain);
    gain.label = label(Action::inputGain);
    gain.kind = ControlKind::continuous;
    gain.min = 0.0f;
    gain.max = 40.0f;
    gain.unit = "dB";
    // A controller moves the knob at once; its value becomes the pad's sound once it has rested
    // (one derived sample and one step for a whole sweep, as a drag of the knob makes).
    gain.setter = [hooks = mHooks](float value)
    {
        // With the stage off the value is dropped, not kept for later; a missing hook counts as
        // on.
        if (hooks.inputStageOn && !hooks.inputStageOn())
            return;
        // NaN and infinities stop here, so the editor receives finite gains only.
        if (!std::isfinite(value) || !hooks.inputGainMoved)
            return;
        hooks.inputGainMoved(value);
    };
    gain.getter = [get = mHooks.inputGain] { return get ? get() : 0.0f; };
    descriptors.push_back(std::move(gain));
    return descriptors;
}
} // namespace ovra::ui::waveform
