#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ovra::ui
{
// The direction in which the face's one light throws the shadow of a point of a control: a
// unit vector from the light, which sits at (-0.15 x width, 0.35 x height) of the top-level
// window, to the point. Straight down, (0, 1), for a top-level control or when the point is on
// the light.
juce::Point<float> shadowDirection(const juce::Component& control, juce::Point<float> pointInControl);
} // namespace ovra::ui
