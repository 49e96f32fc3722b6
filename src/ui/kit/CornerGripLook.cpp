/*
 * Draws three diagonal grip lines across the resize corner, scaled to its size, each light stroke
 * offset from its dark one by the line thickness.
 */
#include "ui/kit/CornerGripLook.h"

#include <algorithm>

namespace ovra::ui
{
void CornerGripLook::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const float width = static_cast<float>(w);
    const float height = static_cast<float>(h);
    // A 16-pixel corner would give 1.28, so 1.5 applies; 30 pixels give 2.4.
    const float thickness = std::max(1.5f, std::min(width, height) * 0.08f);
    const juce::Colour dark(isMouseOver || isMouseDragging ? 0xF0000000u : 0xD0000000u);
    const juce::Colour light(0xF0F0F0F0u);
    for (const float i : {0.0f, 0.3f, 0.6f})
    {
        g.setColour(dark);
        g.drawLine(width * i, height + 1.0f, width + 1.0f, height * i, thickness);
        g.setColour(light);
        g.drawLine(width * i + thickness, height + 1.0f, width + 1.0f, height * i + thickness, thickness);
    }
}
} // namespace ovra::ui
