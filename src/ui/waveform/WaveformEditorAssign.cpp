// The editor's actions as control targets of the scope "app" (ids beginning with "wfm"), their
// hotspots over the drawn buttons for assign mode, and the SP input gain as the one continuous
// target, bound through its knob.
#include "ui/waveform/WaveformEditorComponent.h"

#include "controls/ControlRegistry.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"

#include <array>
#include <cmath>

namespace ovra::ui
{
namespace
{
struct AssignEntry
{
    const char* id;
    const char* label;
};

constexpr std::array<AssignEntry, static_cast<size_t>(WaveformEditorComponent::AssignAction::count)>
    assignEntries{{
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

using Action = WaveformEditorComponent::AssignAction;

ControlAddress addressOf(Action action)
{
    return ControlAddress::stable("app", WaveformEditorComponent::assignActionId(action));
}
} // namespace

const char* WaveformEditorComponent::assignActionId(AssignAction action)
{
    const auto index = static_cast<size_t>(action);
    return index < assignEntries.size() ? assignEntries[index].id : "";
}

const char* WaveformEditorComponent::assignActionLabel(AssignAction action)
{
    const auto index = static_cast<size_t>(action);
    return index < assignEntries.size() ? assignEntries[index].label : "";
}

void WaveformEditorComponent::runAssignAction(AssignAction action)
{
    // Each action's operation and the test it must pass (none: always), by the action's key.
    using C = WaveformEditorComponent;
    struct Verb
    {
        void (C::*run)();
        bool (C::*usable)() const;
    };
    static constexpr std::array<Verb, static_cast<size_t>(Action::count)> verbs{{
        {&C::togglePlay, nullptr},
        {&C::toggleLoopPlayback, nullptr},
        {&C::toggleZeroCrossingSnap, nullptr},
        {&C::toggleMakeupGain, &C::isInputStageOn},
        {&C::reverse, &C::canEditSelectedPad},
        {&C::normalize, &C::canEditSelectedPad},
        {&C::trimToPlayRange, &C::hasPlayRangeSelection},
        {&C::trimSilence, &C::canEditSample},
        {&C::requestAutoChopAsync, &C::canEditSample},
        {&C::requestBpmDetection, &C::canEditSample},
        {&C::addChop, &C::canAddChop},
        {&C::deleteSelectedChop, &C::hasSelectedChop},
        {&C::zoomIn, nullptr},
        {&C::zoomOut, nullptr},
        {&C::showWholeSample, nullptr},
        {&C::undo, nullptr},
        {&C::redo, nullptr},
        {nullptr, nullptr}, // the input gain is bound through its knob
        {&C::toggleMoveMode, nullptr},
        {&C::cutSelection, &C::canCutOrCopy},
        {&C::copySelection, &C::canCutOrCopy},
        {&C::pasteAtCursor, &C::canPaste},
        {&C::toggleSetLoopMode, nullptr},
    }};
    const auto index = static_cast<size_t>(action);
    if (index >= verbs.size() || verbs[index].run == nullptr)
        return;
    if (const auto& verb = verbs[index]; verb.usable == nullptr || (this->*verb.usable)())
        (this->*verb.run)();
}

bool WaveformEditorComponent::isInputStageOn() const
{
    return !mIsInputStageEnabled || mIsInputStageEnabled();
}

//==============================================================================
void WaveformEditorComponent::buildAssignHotspots()
{
    if (mHotspotsBuilt)
        return;
    mHotspotsBuilt = true;
    const auto& c = mControls;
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
        if (action == Action::makeup)
            visible = [this] { return isInputStageOn(); };
        mAssignHotspots.add(
            addressOf(action), [area = area] { return *area; }, std::move(visible));
    }
}

std::vector<ControlDescriptor> WaveformEditorComponent::buildAssignDescriptors()
{
    std::vector<ControlDescriptor> descriptors;
    descriptors.reserve(assignEntries.size());
    for (int key = 0; key < static_cast<int>(Action::count); ++key)
    {
        const auto action = static_cast<Action>(key);
        if (action == Action::inputGain)
            continue;
        ControlDescriptor descriptor;
        descriptor.address = addressOf(action);
        descriptor.label = assignActionLabel(action);
        descriptor.kind = ControlKind::trigger;
        descriptor.setter = [this, action](float value)
        {
            if (value > 0.0f)
                runAssignAction(action);
        };
        descriptor.getter = [] { return 0.0f; };
        descriptors.push_back(std::move(descriptor));
    }

    ControlDescriptor gain;
    gain.address = addressOf(Action::inputGain);
    gain.label = assignActionLabel(Action::inputGain);
    gain.kind = ControlKind::continuous;
    gain.min = 0.0f;
    gain.max = 40.0f;
    gain.unit = "dB";
    // A controller moves the knob at once; its value becomes the pad's sound once it has rested
    // (one derived sample and one step for a whole sweep, as a drag of the knob makes).
    gain.setter = [this](float value)
    {
        if (!isInputStageOn())
            return;
        if (!std::isfinite(value))
            return;
        mInputGainKnob.setValue(value, juce::dontSendNotification);
        repaint(mControls.inputGainReadout);
        mInputGainSweep.moved(mPad, mSound.id, canEditSelectedPad(), juce::Time::getMillisecondCounterHiRes());
    };
    gain.getter = [this] { return static_cast<float>(mInputGainKnob.getValue()); };
    descriptors.push_back(std::move(gain));
    return descriptors;
}

void WaveformEditorComponent::setMidiAssignController(MidiAssignController* controller)
{
    buildAssignHotspots();
    mAssignHotspots.attach(controller, [this] { repaint(); });
    mInputGainKnob.setAssignTarget(controller, addressOf(Action::inputGain));
    if (isVisible())
        refreshAssignHotspots();
}

void WaveformEditorComponent::refreshAssignHotspots()
{
    if (mControlRegistry == nullptr)
        return;
    buildAssignHotspots();
    mAssignRegistration.reset(*mControlRegistry, buildAssignDescriptors());
}
} // namespace ovra::ui
