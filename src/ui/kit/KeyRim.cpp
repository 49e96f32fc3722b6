/*
 * Strokes a rounded outline inside an area, with a width that follows the context's scale; areas
 * too small to hold both edges are left alone.
 */
#include "ui/kit/KeyRim.h"

#include <algorithm>

namespace ovra::ui
{
void drawKeyRim(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    const float scale = std::max(0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // At scale 0.5 the stroke is 2.5 units wide, or 1.25 device pixels; from 1.25 upwards it stays
    // at one unit.
    const float width = std::max(1.0f, 1.25f / scale);
    if (area.getWidth() <= 2.0f * width || area.getHeight() <= 2.0f * width)
        return;
    g.setColour(keyRim);
    g.drawRoundedRectangle(area.reduced(width / 2.0f), corner, width);
}
} // namespace ovra::ui
