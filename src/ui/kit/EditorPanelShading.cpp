/*
 * Shades a panel's edges with four gradient strips, drawn under a clip that is restored on return.
 */
#include "ui/kit/EditorPanelShading.h"

#include <algorithm>

namespace ovra::ui
{
void drawEditorPanel(juce::Graphics& g, juce::Rectangle<int> area, float depth, float alpha)
{
    if (area.isEmpty())
        return;
    const juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area);
    const auto r = area.toFloat();
    // For a 200 x 40 area and depth 14 the band is 12, since 0.3 x 40 is less than 14.
    const float band = std::min(0.3f * std::min(r.getWidth(), r.getHeight()), depth);
    // A depth of zero or less leaves no strip to fill.
    if (band <= 0.0f)
        return;
    const auto edge = juce::Colours::black.withAlpha(
        static_cast<juce::uint8>(std::clamp(juce::roundToInt(alpha * 255.0f), 0, 255)));
    const auto clear = juce::Colours::transparentBlack;
    const auto fill = [&](juce::Rectangle<float> strip, juce::Point<float> from, juce::Point<float> to)
    {
        g.setGradientFill(juce::ColourGradient(edge, from, clear, to, false));
        g.fillRect(strip);
    };
    const float x = r.getX();
    const float y = r.getY();
    const float w = r.getWidth();
    const float h = r.getHeight();
    // Each gradient runs from the outer edge inwards. The strips span full sides, so they overlap
    // in the corners, which come out darker.
    fill({x, y, w, band}, {x, y}, {x, y + band});
    fill({x, y + h - band, w, band}, {x, y + h}, {x, y + h - band});
    fill({x, y, band, h}, {x, y}, {x + band, y});
    fill({x + w - band, y, band, h}, {x + w, y}, {x + w - band, y});
}
} // namespace ovra::ui
