// What help mode names under a point of the editor: the controls as WaveformControlsHelp finds
// them, and on the canvas what WaveformCanvasHelp finds there.
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "ui/waveform/WaveformCanvasHelp.h"
#include "ui/waveform/WaveformControlsHelp.h"

namespace ovra::ui::waveform
{
// Without a pad manager or a selected pad this answers false, so the caller goes on as for a pad
// without multi mode instead of asking about a bank.
bool WaveformEditorComponent::helpSeesMultiMode() const
{
    return mPadManager != nullptr && selectedPad() >= 0 && selectedBankHasMultiMode();
}

HelpTarget WaveformEditorComponent::helpTargetAt(juce::Point<int> point) const
{
    WaveformControlsHelpScene controls;
    controls.controls = mControls;
    controls.confirmationOpen = mConfirm.isOpen();
    controls.confirmationIsDelete = mConfirm.isDelete();
    controls.dialogOpen = mTimestretchDialog.isVisible() || mFinePitchDialog.isVisible();
    // While a confirmation or a dialog is open the fields set here keep their defaults, so the
    // control search is not told about the knob, the name field or the overview lying behind it.
    if (!controls.confirmationOpen && !controls.dialogOpen)
    {
        controls.multiMode = helpSeesMultiMode();
        // Multi mode wins over chops: a pad whose bank has it counts as having no multiple chops
        // here, whatever its regions are.
        controls.multipleChops = !controls.multiMode && hasMultipleRegions();
        controls.inputStageOn = isInputStageOn();
        controls.inputGainKnob = mInputGainKnob.getBounds();
        controls.chopNameField =
            mChopNameEditor.isVisible() ? mChopNameEditor.getBounds() : juce::Rectangle<int>();
        controls.overview = mOverview.getBounds();
    }
    // An open confirmation or dialog ends the search here even when the hit is empty. Otherwise
    // help would name the canvas underneath it.
    if (auto hit = waveformControlsHelpTarget(controls, point);
        hit.id.isNotEmpty() || controls.confirmationOpen || controls.dialogOpen)
        return hit;

    // 10. The canvas.
    if (!mDisplay.getBounds().contains(point))
        return {};
    WaveformCanvasHelpScene scene;
    scene.canvas = mDisplay.getBounds();
    scene.view = mView.range();
    scene.loopShown = mDisplay.mLoopVisible && mSound.buffer != nullptr;
    scene.loopPosition = mDisplay.mLoopPosition;
    const int pad = selectedPad();
    scene.sampleShown = mPadManager != nullptr && pad >= 0 && mSound.buffer != nullptr && mSound.length != 0;
    scene.sampleLength = mSound.length;
    scene.setLoopMode = mModes.setLoop();
    // In set loop mode the chops and the start and end fractions stay at their defaults. The
    // sampleShown test also establishes the manager and the pad number that the lines below
    // dereference and index with.
    if (scene.sampleShown && !mModes.setLoop())
    {
        scene.chopsShown = !helpSeesMultiMode();
        if (scene.chopsShown)
            scene.chops = regionSampleRanges(mPadManager->padParameters(pad));
        const auto& params = WaveformCanvasGestures::editableParameters(*mPadManager, pad);
        scene.startFraction = params.mirror().getFloat(PadMirrorField::startPoint);
        scene.endFraction = params.mirror().getFloat(PadMirrorField::endPoint);
    }
    return waveformCanvasHelpTarget(scene, point);
}
} // namespace ovra::ui::waveform
