// The one-click actions on the shown pad that stay with the editor (Make-up Gain, Time Stretch's
// and Fine Pitch's dialogs, Delete Pad, the SP input gain's knob; the sound edits themselves are
// WaveformSampleEdits'), the tempo field and the key menu.
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/TimestretchTags.h"
#include "ui/kit/TempoText.h"
#include "ui/waveform/WaveformMenus.h"

#include <cmath>

namespace ovra::ui::waveform
{
namespace
{
constexpr int resetKeyItem = WaveformMenus::resetKeyItem;

const juce::StringArray& keyNames()
{
    return WaveformMenus::keyNames();
}
} // namespace

bool WaveformEditorComponent::canDeletePad() const
{
    // An empty std::function converts to false, so without an owner's handler the action is not
    // offered.
    return static_cast<bool>(services.deletePad) && canEditSelectedPad();
}

void WaveformEditorComponent::toggleMakeupGain()
{
    if (mPadManager == nullptr)
        return;
    mPadManager->setMakeupGainEnabled(!mPadManager->isMakeupGainEnabled());
    // The state is read back from the manager, so the display follows what it holds and not what
    // was asked for.
    mModes.setMakeupGain(mPadManager->isMakeupGainEnabled());
    repaint();
}

void WaveformEditorComponent::openTimeStretchDialog()
{
    if (!canEditSelectedPad())
        return;
    auto& params = mPadManager->padParameters(mPad);
    const auto settings = readTimestretchTag(params.sampleIdSnapshot());
    const double tempo = params.getPadBpm();
    // The tempo scaled by the percentage recorded in the sample's tag: a pad tempo of 120 at 50
    // percent gives 60. A tempo that is zero, negative or not finite gives 0.
    const double shown = std::isfinite(tempo) && tempo > 0.0 ? tempo * settings.percent / 100.0 : 0.0;
    mTimestretchDialog.open(settings, shown, shownPadTempo());
}

void WaveformEditorComponent::prepareFinePitchDialog()
{
    if (!canEditSelectedPad())
        return;
    // Kept apart from mPad, which can move to another pad later.
    mFinePitchPad = mPad;
    mFinePitchDialog.setPlaying(mFollow.isSounding());
    const float cents = mPadManager->padParameters(mPad).mirror().getFloat(PadMirrorField::finePitchCents);
    mFinePitchDialog.setCents(std::isfinite(cents) ? cents : 0.0f);
}

void WaveformEditorComponent::openFinePitchDialog()
{
    if (!canEditSelectedPad())
        return;
    // Must come before show(), which is handed the baseline read from the dialog after its cents
    // have been set.
    prepareFinePitchDialog();
    // The dialog takes the keyboard when the editor is on the screen.
    if (isShowing())
        mFinePitchDialog.show(mFinePitchDialog.baselineCents());
    else
        mFinePitchDialog.setVisible(true);
}

void WaveformEditorComponent::beginBpmEdit()
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return;
    const double bpm = mPadManager->padParameters(pad).getPadBpm();
    // A pad without a usable tempo opens the field empty instead of showing 0.
    mBpmEditor.open(std::isfinite(bpm) && bpm > 0.0 ? tempoText(bpm) : juce::String(), mControls.bpmReadout,
                    isShowing());
    repaint();
}

//==============================================================================
juce::PopupMenu WaveformEditorComponent::buildKeyMenu()
{
    const int pad = selectedPad();
    return WaveformMenus::keys(pad >= 0 ? mPadManager->padParameters(pad).getPadKey() : juce::String(),
                               mLooks->menu);
}

void WaveformEditorComponent::showOverflowMenu()
{
    // The tools without room of their own, each as usable as its button would be.
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLooks->menu);
    const auto actions = controlActions();
    const auto& tools = overflowTools();
    const bool multi = mPadManager != nullptr && selectedPad() >= 0 && selectedBankHasMultiMode();
    for (size_t i = 0; i < tools.size(); ++i)
    {
        // tools[i].bounds points to a member of mControls, so this is the address of the tool's
        // own rectangle. The address, not the rectangle's value, identifies the tool: all hidden
        // tools have empty rectangles, which could not be told apart by value.
        const auto* bounds = &(mControls.*(tools[i].bounds));
        // A rectangle with an area means the tool has its own button on the surface, so it is left
        // out of the menu.
        if (!bounds->isEmpty())
            continue;
        // The item id is the tool's index in the full list plus one, because JUCE keeps 0 for a
        // dismissed menu. Skipped tools do not shift it: if the first two have buttons, the third
        // still gets id 3, and runOverflowTool receives 2.
        for (const auto& control : actions)
            if (control.bounds == bounds)
                menu.addItem(static_cast<int>(i) + 1, tools[i].name,
                             control.usable() && !(multi && tools[i].chopTool), false);
    }
    if (menu.getNumItems() == 0)
        return;
    showMenuUnder(std::move(menu), mControls.more,
                  [](WaveformEditorComponent& editor, int result) { editor.runOverflowTool(result - 1); });
}

void WaveformEditorComponent::runOverflowTool(int index)
{
    const auto& tools = overflowTools();
    // A result of 0 arrives here as -1 and is refused.
    if (index < 0 || index >= static_cast<int>(tools.size()))
        return;
    const auto* bounds = &(mControls.*(tools[static_cast<size_t>(index)].bounds));
    // The controls are asked again when the choice is made, since what was usable when the menu
    // opened may not be by now. The multi mode test for chop tools is repeated for the same
    // reason.
    for (const auto& control : controlActions())
        if (control.bounds == bounds && control.usable())
        {
            if (tools[static_cast<size_t>(index)].chopTool && selectedPad() >= 0 &&
                selectedBankHasMultiMode())
                return;
            return control.action();
        }
}

void WaveformEditorComponent::showKeyMenu()
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return;
    showMenuUnder(buildKeyMenu(), mControls.keyReadout,
                  [](WaveformEditorComponent& editor, int result) { editor.applyKeyMenuResult(result); });
}

void WaveformEditorComponent::applyKeyMenuResult(int result)
{
    const int pad = selectedPad();
    // The pad is checked again because the selection can change while the menu is open.
    if (result <= 0 || result > resetKeyItem || pad < 0 || pad != mPad)
        return;
    auto& params = mPadManager->padParameters(pad);
    if (result <= keyNames().size())
    {
        // Results count from 1 and the names from 0, so result 1 is the first name.
        params.setPadKey(keyNames()[result - 1]);
        params.setPadKeyManual(true);
    }
    else if (result == resetKeyItem)
    {
        params.clearPadKey();
        if (mAnalysisController != nullptr)
        {
            // The sample is forgotten even when the editor is hidden, but a new analysis is
            // requested only while it is visible and still on this pad. Forgetting comes before
            // the request, as in requestBpmDetection.
            mAnalysisController->forgetAnalysedSample(pad);
            if (isVisible() && selectedPad() == pad)
                mAnalysisController->requestAnalysis(pad);
        }
    }
    repaint();
}

//==============================================================================
void WaveformEditorComponent::setInputGain()
{
    // Drops a waiting sweep first, so that applyRestedInputGain does not apply the gain a second
    // time later.
    mInputGainSweep.cancel();
    sampleEdits().setInputGain(static_cast<int>(std::nearbyint(mInputGainKnob.getValue())));
}

void WaveformEditorComponent::applyRestedInputGain(bool now)
{
    // With now set, no time is passed, so the sweep has no clock to measure its rest against.
    const auto target = mInputGainSweep.takeIfRested(
        now ? std::nullopt : std::optional<double>(juce::Time::getMillisecondCounterHiRes()));
    // Pad and sample id come from the sweep and not from mPad, so the gain stays tied to the sound
    // the sweep was noted for. The value is the knob's present one, rounded to a whole number.
    if (target)
        sampleEdits().applyRestedInputGain(target->pad, target->sampleId,
                                           static_cast<int>(std::nearbyint(mInputGainKnob.getValue())));
}
} // namespace ovra::ui::waveform
