/*
 * Stacks a lamp over a square button, passes the button's press on to onClick and places both
 * again on every resize.
 */
#include "ui/kit/LedButtonComponent.h"

namespace ovra::ui
{
LedButtonComponent::LedButtonComponent(ButtonType type)
    : button(type)
{
    addAndMakeVisible(button);
    led = std::make_unique<LedIndicatorComponent>();
    led->setBounds(0, 0, 12, 12);
    led->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*led);
    button.onPress = [this]
    {
        if (onClick)
            onClick();
    };
}

LedButtonComponent::~LedButtonComponent()
{
    led.reset();
}

void LedButtonComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int lampHeight = juce::jmin(h, 12);
    // The lamp keeps its 12 pixels in a lower component and overhangs it: height 8 gives y -2.
    led->setBounds((w - 12) / 2, -((12 - lampHeight) >> 1), 12, 12);
    const int rest = h - lampHeight;
    const int gap = juce::jmin(rest, 12);
    const int rest2 = rest - gap;
    const int side = juce::jmin(rest2, w);
    // At 40 by 60, rest2 is 36, which makes a 36 pixel square at x 2, y 24.
    button.setBounds((w - side) / 2, lampHeight + gap + (rest2 - side) / 2, side, side);
}
} // namespace ovra::ui
