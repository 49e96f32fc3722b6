// The editor's actions as control targets (WaveformAssignTargets): what each action does, and
// the SP input gain as the one continuous target, bound through its knob.
#include "ui/waveform/WaveformEditorComponent.h"

#include <array>

namespace ovra::ui::waveform
{
namespace
{
using Action = WaveformEditorComponent::AssignAction;
} // namespace

void WaveformEditorComponent::runAssignAction(AssignAction action)
{
    // Each action's operation and the test it must pass (none: always), by the action's key.
    using C = WaveformEditorComponent;
    struct Verb
    {
        void (C::*run)();
        bool (C::*usable)() const;
    };
    // Looked up by position, so the rows must stand in the order of AssignAction and a new action
    // needs its row at the matching place. A row missing at the end would still compile: it would
    // hold null pointers, and its action would do nothing.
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
    // The test is made at the moment the action fires, since a control can send it in any state of
    // the editor. A failed test drops the action silently.
    if (const auto& verb = verbs[index]; verb.usable == nullptr || (this->*verb.usable)())
        (this->*verb.run)();
}

bool WaveformEditorComponent::isInputStageOn() const
{
    // With no callback set, the stage counts as on.
    return !services.isInputStageEnabled || services.isInputStageEnabled();
}

//==============================================================================
WaveformAssignTargets::Hooks WaveformEditorComponent::assignHooks()
{
    WaveformAssignTargets::Hooks hooks;
    // The hooks capture this, so they must not be called once the editor is gone.
    hooks.run = [this](AssignAction action) { runAssignAction(action); };
    hooks.inputStageOn = [this] { return isInputStageOn(); };
    hooks.inputGainMoved = [this](float value)
    {
        // Set without notifying, so the knob's listeners do not run for a value that came from a
        // control. The read-out and the sweep are therefore updated by hand here.
        mInputGainKnob.setValue(value, juce::dontSendNotification);
        repaint(mControls.inputGainReadout);
        mInputGainSweep.moved(mPad, mSound.id, canEditSelectedPad(),
                              juce::Time::getMillisecondCounterHiRes());
    };
    // Reads back the knob that inputGainMoved sets, so no second copy of the gain has to be kept
    // in step.
    hooks.inputGain = [this] { return static_cast<float>(mInputGainKnob.getValue()); };
    return hooks;
}

void WaveformEditorComponent::buildAssignHotspots()
{
    mAssign.buildHotspots(mControls);
}

std::vector<ControlDescriptor> WaveformEditorComponent::buildAssignDescriptors()
{
    return mAssign.descriptors();
}

void WaveformEditorComponent::setMidiAssignController(MidiAssignController* controller)
{
    // Rebuilt before attaching, so the hotspots reflect the current mControls.
    buildAssignHotspots();
    mAssign.hotspots().attach(controller, [this] { repaint(); });
    mInputGainKnob.setAssignTarget(controller, WaveformAssignTargets::addressOf(Action::inputGain));
    // While the editor is hidden the registry is left alone; registering waits for a later
    // refreshAssignHotspots.
    if (isVisible())
        refreshAssignHotspots();
}

void WaveformEditorComponent::refreshAssignHotspots()
{
    if (services.controlRegistry == nullptr)
        return;
    // Layout changes do not reach the hotspots by themselves, so they are rebuilt before being
    // registered.
    buildAssignHotspots();
    mAssign.registerIn(*services.controlRegistry);
}
} // namespace ovra::ui::waveform
