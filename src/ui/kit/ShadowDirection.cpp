/*
 * Climbs to the topmost parent, maps the point into its coordinates and normalises the vector from
 * the light.
 */
#include "ui/kit/ShadowDirection.h"

#include <cmath>

namespace ovra::ui
{
juce::Point<float> shadowDirection(const juce::Component& control, juce::Point<float> pointInControl)
{
    const juce::Point<float> straightDown{0.0f, 1.0f};
    const juce::Component* top = &control;
    while (top->getParentComponent() != nullptr)
        top = top->getParentComponent();
    if (top == &control)
        return straightDown;
    const auto p = top->getLocalPoint(&control, pointInControl);
    // In a 1000 x 800 window the light is at (-150, 280); a point at (150, 680) gives (300, 400) /
    // 500 = (0.6, 0.8).
    const juce::Point<float> light{-0.15f * (float)top->getWidth(), 0.35f * (float)top->getHeight()};
    const auto d = p - light;
    const float length = std::hypot(d.x, d.y);
    return length > 0.01f ? d / length : straightDown;
}
} // namespace ovra::ui
