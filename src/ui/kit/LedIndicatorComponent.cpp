/*
 * Draws a lamp that is either lit or dark, from the machine pictures when they are loaded and from
 * plain ellipses otherwise. A change of state asks for a repaint wide enough for the glow, and the
 * paint that follows picks the kept layer of that state. The help lookup works on a panel's
 * children and leaves the lamps as they are.
 */
#include "ui/kit/LedIndicatorComponent.h"

#include "ui/kit/LampGlow.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/RepaintAround.h"

namespace ovra::ui
{
LedIndicatorComponent::LedIndicatorComponent()
{
    // The glow is drawn outside the bounds; clipped to them it would end in a hard edge.
    setPaintingIsUnclipped(true);
}

void LedIndicatorComponent::setLit(bool lit)
{
    if (lit == mLit)
        return;
    mLit = lit;
    // The glow passes the edge by 0.3 of the side. At 12 pixels the margin is round(3.6) + 1 = 5,
    // the same as paint gives its layer.
    ovra::ui::repaintAround(*this, juce::roundToInt(0.3 * juce::jmax(getWidth(), getHeight())) + 1);
}

ovra::ui::HelpTarget LedIndicatorComponent::findLedAt(const juce::Component& panel,
                                                            juce::Point<int> point)
{
    for (auto* child : panel.getChildren())
    {
        auto* led = dynamic_cast<LedIndicatorComponent*>(child);
        if (led == nullptr || !led->isVisible() || led->getComponentID().isEmpty())
            continue;
        // The point is in the panel's coordinates, as the returned bounds are; those come back
        // without the 5 pixels.
        if (led->getBounds().expanded(5).contains(point))
            return {led->getComponentID(), led->getBounds()};
    }
    return {};
}

void LedIndicatorComponent::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto& image = ovra::ui::MachineAssets::image(mLit ? ovra::ui::MachineImage::ledon_png
                                                            : ovra::ui::MachineImage::ledoff_png);
    if (ovra::ui::MachineAssets::isLoaded() && image.isValid())
    {
        // Each look (lit and dark) stays as a picture, its glow included.
        const int margin = juce::roundToInt(0.3 * juce::jmax(getWidth(), getHeight())) + 1;
        // The key comes from the picture and the state picks the layer, so a blinking lamp
        // switches between two layers.
        mLookLayers[mLit ? 1 : 0].draw(
            g, this, getLocalBounds().expanded(margin), ovra::ui::layerKeyOf(image),
            [this, bounds](juce::Graphics& lamp) { ovra::ui::drawLampGlow(lamp, mLit, bounds); });
        return;
    }
    const float w = bounds.getWidth();
    const float h = bounds.getHeight();
    if (!mLit)
    {
        g.setColour(juce::Colour(0xFF777777));
        g.fillEllipse(bounds);
        return;
    }
    const float r = juce::jmin(w, h) * 0.5f;
    const auto c = bounds.getCentre();
    const juce::Colour red(0xFFC42424);
    g.setGradientFill(juce::ColourGradient(red.withAlpha(static_cast<juce::uint8>(0x4C)), c,
                                           red.withAlpha(static_cast<juce::uint8>(0)), {c.x + 1.5f * r, c.y},
                                           true));
    // At 12 by 12 the gradient is clear from radius 9 and the ellipse reaches 10.5, so no rim
    // shows.
    g.fillEllipse(-0.75f * r, -0.75f * r, w + 1.5f * r, h + 1.5f * r);
    g.setColour(red);
    g.fillEllipse(bounds);
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(0x4C)));
    g.fillEllipse(c.x - 0.3f * r, c.y - 0.3f * r, 0.4f * r, 0.4f * r);
}
} // namespace ovra::ui
