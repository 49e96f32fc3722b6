/*
 * Paints a close badge and calls onClick on the press, without waiting for the release. Entering
 * and leaving just repaint, as paint() asks for the mouse state itself.
 */
#include "ui/turntable/CloseAffordanceComponent.h"

namespace ovra
{
namespace
{
constexpr juce::uint32 closeInk = 0xff343434;
constexpr float restingBadgeAlpha = 0.12f;
constexpr float hoverBadgeAlpha = 0.28f;
} // namespace

CloseAffordanceComponent::CloseAffordanceComponent()
{
    setTitle("Close");
    // With both off, a press leaves the keyboard focus with the component that has it.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void CloseAffordanceComponent::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void CloseAffordanceComponent::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void CloseAffordanceComponent::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void CloseAffordanceComponent::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (bounds.isEmpty())
        return;
    const auto ink = juce::Colour(closeInk);
    g.setColour(ink.withAlpha(isMouseOver() ? hoverBadgeAlpha : restingBadgeAlpha));
    g.fillRoundedRectangle(bounds, std::min(bounds.getWidth(), bounds.getHeight()) * 0.2f);
    // A badge 40 wide insets the cross by 11.2; below about 14 the inset stays at 4.
    const auto cross = bounds.reduced(std::max(4.0f, bounds.getWidth() * 0.28f));
    g.setColour(ink);
    g.drawLine({cross.getTopLeft(), cross.getBottomRight()}, 2.5f);
    g.drawLine({cross.getTopRight(), cross.getBottomLeft()}, 2.5f);
}
} // namespace ovra
