#include "ui/waveform/WaveformControl.h"

#include "ui/kit/FaceAssignState.h"
#include "ui/kit/MachineAssets.h"
#include "ui/waveform/WaveformToolButton.h"

#include <utility>

namespace ovra::ui::waveform
{
WaveformControl::WaveformControl(juce::String label)
    : mLabel(std::move(label))
{
    // The label, the lamp and the margin around them are no part of the control (hitTest).
    setInterceptsMouseClicks(true, false);
}

WaveformControl::~WaveformControl() = default;

void WaveformControl::setArea(juce::Rectangle<int> area, juce::Rectangle<int> lamp)
{
    mArea = area;
    mLamp = lamp;
    // The control, its label and its lamp's glow, and two pixels around them for the smoothed
    // edges of a face or a plate drawn at a scale.
    // A lamp beside its control stays lit when the control has gone to the overflow menu.
    auto bounds = area;
    if (const auto legend = waveformButtons::legendArea(mLabel, area); !legend.isEmpty())
        bounds = bounds.getUnion(legend);
    if (!lamp.isEmpty())
        bounds = bounds.isEmpty() ? lamp.expanded(lamp.getWidth() / 2) : bounds.getUnion(lamp.expanded(lamp.getWidth() / 2));
    setBounds(bounds.isEmpty() ? juce::Rectangle<int>() : bounds.expanded(2));
    setVisible(!bounds.isEmpty());
}

void WaveformControl::paint(juce::Graphics& g)
{
    if ((!MachineAssets::isLoaded() && !paintsWithoutArt()) || !isShown())
        return;
    // Drawn in the editor's coordinates, exactly as the editor draws its own controls.
    g.setOrigin(-getPosition());
    paintControl(g);
}

bool WaveformControl::hitTest(int x, int y)
{
    if (mArea.isEmpty() || !isShown() || (mTakesPointer && !mTakesPointer()))
        return false;
    return mArea.contains(getPosition().translated(x, y));
}

void WaveformControl::showPointer()
{
    setMouseCursor(isUsable() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void WaveformControl::mouseEnter(const juce::MouseEvent&)
{
    showPointer();
    repaint();
}

void WaveformControl::mouseMove(const juce::MouseEvent&)
{
    showPointer();
}

void WaveformControl::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void WaveformControl::mouseDown(const juce::MouseEvent& event)
{
    if (onPress)
        onPress(FaceAssignState::isSecondaryClick(event));
    // What the press changed may change whether the control can act.
    if (isMouseOver())
        showPointer();
    repaint();
}

void WaveformControl::mouseUp(const juce::MouseEvent&)
{
    repaint();
}
} // namespace ovra::ui::waveform
