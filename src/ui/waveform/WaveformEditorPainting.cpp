// What the editor draws itself, under its child components: the ground (WaveformGround), then
// the title, the grid's step arrow and the chop name's label (WaveformSurfacePainter); and the
// texts of the read-outs (WaveformReadoutTexts). The controls, their labels and lamps and the
// assign badges over them are child components.
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "ui/kit/MachineAssets.h"
#include "ui/waveform/WaveformSurfacePainter.h"

#include <cmath>

namespace ovra::ui::waveform
{
//==============================================================================
// The texts of the read-outs.
float WaveformEditorComponent::readoutPitch() const
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return 0.0f;
    const auto& mirror = WaveformCanvasGestures::editableParameters(*mPadManager, pad).mirror();
    const float pitch =
        mirror.getFloat(PadMirrorField::pitch) + mirror.getFloat(PadMirrorField::turntableCleanPitch);
    return std::isfinite(pitch) ? pitch : 0.0f;
}

double WaveformEditorComponent::shownPadTempo() const
{
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad || mPadManager == nullptr)
        return 0.0;
    return WaveformReadoutTexts::shownTempo(mPadManager->padParameters(pad).getPadBpm(), readoutPitch());
}

WaveformReadoutTexts::Pad WaveformEditorComponent::readoutPad() const
{
    WaveformReadoutTexts::Pad shown;
    const int pad = selectedPad();
    shown.shown = pad >= 0 && pad == mPad;
    if (!shown.shown)
        return shown;
    const auto& params = mPadManager->padParameters(pad);
    shown.bpm = params.getPadBpm();
    shown.bpmManual = params.isPadBpmManual();
    shown.key = params.getPadKey();
    shown.keyManual = params.isPadKeyManual();
    shown.pitch = readoutPitch();
    shown.analysing = mAnalysisController != nullptr && mAnalysisController->isInFlight(pad);
    return shown;
}

juce::String WaveformEditorComponent::bpmReadoutText() const
{
    return WaveformReadoutTexts::bpm(readoutPad());
}

juce::String WaveformEditorComponent::keyReadoutText() const
{
    return WaveformReadoutTexts::key(readoutPad());
}

//==============================================================================
void WaveformEditorComponent::paint(juce::Graphics& g)
{
    mGround.draw(g, getWidth(), getHeight(), g.getInternalContext().getPhysicalPixelScaleFactor(),
                 MachineAssets::isLoaded());
    WaveformSurfacePainter::Scene scene;
    scene.title = Tuning::editorTitle;
    scene.gridStep = mControls.gridStep;
    scene.gridShown = !selectedBankHasMultiMode();
    scene.gridUsable = canEditSelectedPad() && mSound.length >= 2;
    scene.chopNameField = mChopNameEditor.isVisible() ? mChopNameEditor.getBounds() : juce::Rectangle<int>();
    WaveformSurfacePainter::paint(g, scene);
}
} // namespace ovra::ui::waveform
