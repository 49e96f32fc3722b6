#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// Fills the rectangle (0, 0, width, height) with the header and footer texture (tiled from the
// origin), or plain 0xFF2A2A2A without it, clipped to a rounded outline of 16 px corners that
// curves only the top two corners (top) or only the bottom two.
void paintMachinePlate(juce::Graphics& g, float width, float height, bool roundTop);
} // namespace ovra::ui
