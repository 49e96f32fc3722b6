/*
 * Paints one lamp in two layers, the radial glow first and the picture over it, and keeps no state
 * between calls.
 */
#include "ui/kit/LampGlow.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

namespace ovra::ui
{
void drawLampGlow(juce::Graphics& g, bool lit, juce::Rectangle<float> area)
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || !MachineAssets::isLoaded())
        return;
    const auto& image = MachineAssets::image(lit ? MachineImage::ledon_png : MachineImage::ledoff_png);
    if (!image.isValid())
        return;
    if (lit)
    {
        // A 12 by 12 area gives 6 * 1.6 = 9.6, so the glow passes each edge by 3.6 pixels and is
        // cut off unless the clip leaves that much room.
        const float r = juce::jmin(area.getWidth(), area.getHeight()) * 0.5f * 1.6f;
        const auto c = area.getCentre();
        g.setGradientFill(juce::ColourGradient(palette::lampRed.withAlpha(static_cast<juce::uint8>(0x8C)), c,
                                               palette::lampRed.withAlpha(static_cast<juce::uint8>(0)),
                                               {c.x + r, c.y}, true));
        g.fillEllipse(c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit);
}
} // namespace ovra::ui
