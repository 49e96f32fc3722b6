#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// Draws a lamp from the machine assets: when lit, a red glow reaching 0.8 of the area's
// smaller side around its centre, then the lit or unlit lamp image stretched into the area.
// Draws nothing for an empty area, while the assets are not loaded or when the image is missing.
void drawLampGlow(juce::Graphics& g, bool lit, juce::Rectangle<float> area);
} // namespace ovra::ui
