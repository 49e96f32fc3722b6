// The waveform editor of the main view (built hidden by the wiring, MachineViewWiringParts.cpp):
// opened over the machine for a pad from the pad menu, the launcher and the menus.
#include "ui/face/PerformanceComponent.h"
#include "ui/mainview/FaceTopComponent.h"
#include "ui/mainview/MachineView.h"
#include "ui/waveform/WaveformEditorComponent.h"

namespace ovra::ui::mainview
{
namespace
{
constexpr int filterFaderMode = 7;
} // namespace

void MachineView::openWaveformEditor(int pad)
{
    if (mParts.waveformEditor == nullptr)
        return;
    closeFullScreenViews(mParts.waveformEditor.get());
    layoutFullScreenView(mParts.waveformEditor.get());
    mParts.waveformEditor->showForPad(pad);
}

void MachineView::refreshFaceAfterPadEdit()
{
    if (mParts.faceplate == nullptr)
        return;
    refreshPanelFaders();
    mParts.faceplate->top().masterControl().refreshLcd();
}

void MachineView::refreshPanelFaders()
{
    if (mParts.faceplate == nullptr)
        return;
    auto& top = mParts.faceplate->top();
    // A fader under a hand keeps where the hand holds it.
    if (top.performanceMode().isGestureActive())
        return;
    if (top.performanceMode().getMode() == filterFaderMode)
        top.performance().applyFaderCapDefaults();
    top.performance().refreshFaderRanges();
}
} // namespace ovra::ui::mainview
