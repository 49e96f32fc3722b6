#include "ui/kit/CloseAffordanceComponent.h"

#include <algorithm>

namespace ovra::ui
{
CloseAffordanceComponent::CloseAffordanceComponent()
{
    // A press leaves the keyboard where it is.
    setTitle("Close");
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void CloseAffordanceComponent::mouseEnter(const juce::MouseEvent&)
{
    mHovered = true;
    repaint();
}

void CloseAffordanceComponent::mouseExit(const juce::MouseEvent&)
{
    mHovered = false;
    repaint();
}

void CloseAffordanceComponent::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void CloseAffordanceComponent::paint(juce::Graphics& g)
{
    // The disc keeps a 5-pixel margin and the cross runs 12 pixels in from the corner, for any
    // size of at least 24; below that the disc stays 14 wide and the cross shrinks to a point.
    const float bx = static_cast<float>(std::max(getWidth() - 24, 0));
    const float by = static_cast<float>(std::max(getHeight() - 24, 0));
    // Dark enough to stand from a light bar as well as a dark one; the cross reads on it.
    g.setColour(juce::Colour(mHovered ? 0xB3000000u : 0x8C000000u));
    g.fillEllipse(5.0f, 5.0f, bx + 14.0f, by + 14.0f);
    g.setColour(juce::Colour(mHovered ? 0xFFFFFFFFu : 0xD9FFFFFFu));
    g.drawLine(12.0f, 12.0f, 12.0f + bx, 12.0f + by, 2.0f);
    g.drawLine(12.0f, 12.0f + by, 12.0f + bx, 12.0f, 2.0f);
}
} // namespace ovra::ui
