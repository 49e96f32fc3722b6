// The editor's surface placed: WaveformSurface lays it out for the editor's size, and the
// controls and child components take their places in it.
#include "ui/waveform/WaveformEditorComponent.h"

namespace ovra::ui::waveform
{
namespace
{
const juce::Identifier closeCornerInsetProperty{"ovraCloseCornerInset"};

// The close corner's inset, from the editor or its nearest ancestor that has one.
int closeCornerInsetOf(const juce::Component& editor)
{
    for (const juce::Component* node = &editor; node != nullptr; node = node->getParentComponent())
        if (const auto* value = node->getProperties().getVarPointer(closeCornerInsetProperty))
            return static_cast<int>(*value);
    return 0;
}
} // namespace

juce::Font WaveformEditorComponent::labelFont()
{
    return waveformButtons::labelFont();
}

void WaveformEditorComponent::resized()
{
    const auto surface = WaveformSurface::layOut(getWidth(), getHeight(), closeCornerInsetOf(*this));
    mControls = surface.controls;
    mOverview.setBounds(surface.overview);
    mDisplay.setBounds(surface.display);
    mHelpButton.setBounds(surface.helpButton);
    mInputGainKnob.setBounds(surface.inputGainKnob);
    mBpmEditor.setBounds(surface.bpmEditor);
    mChopNameEditor.setBounds(surface.chopNameEditor);
    placeToolButtons();

    // 13. The overlay's answers; the dialogs and the chrome cover the whole editor.
    layoutConfirmation();
    mTimestretchDialog.setBounds(getLocalBounds());
    mCanvasChrome.setBounds(getLocalBounds());
    mFinePitchDialog.setBounds(getLocalBounds());
}

void WaveformEditorComponent::layoutConfirmation()
{
    WaveformSurface::layOutConfirmation(mControls, mDisplay.getBounds(), mConfirm.isDelete());
}
} // namespace ovra::ui::waveform
