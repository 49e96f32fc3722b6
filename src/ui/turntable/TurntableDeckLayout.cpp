#include "ui/turntable/TurntableDeckLayout.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::turntable
{
namespace
{
int rounded(float value)
{
    return juce::roundToInt(value);
}

juce::Rectangle<int> roundedRect(float x, float y, float w, float h)
{
    return {rounded(x), rounded(y), rounded(w), rounded(h)};
}
// The folded mixer side above the cue strip and the deck; gives the free margin right of the top
// row.
float placeStacked(DeckLayout& layout, float w, float h, bool mixerOnLeft)
{
    const float f = layout.panelHeight;
    layout.mixerWidth = DeckLayout::foldedMixerWidthPerHeight * f + mixerFold::gap;
    const float mixerHeight = DeckLayout::foldedMixerHeightPerHeight * f;
    layout.mixerY = (h - (mixerHeight + 2.0f + f)) * 0.5f;
    layout.mixerX = (w - layout.mixerWidth) * 0.5f;
    layout.y0 = layout.mixerY + mixerHeight + 2.0f;
    layout.x0 = (w - (layout.cueWidth + 2.0f + layout.deckWidth)) * 0.5f;
    if (mixerOnLeft)
    {
        layout.deckX = layout.x0;
        layout.cueX = layout.x0 + layout.deckWidth + 2.0f;
    }
    else
    {
        layout.cueX = layout.x0;
        layout.deckX = layout.x0 + layout.cueWidth + 2.0f;
    }
    layout.mixer = roundedRect(layout.mixerX, layout.mixerY, layout.mixerWidth, mixerHeight);
    return layout.mixerX;
}

// Mixer side, deck and cue strip in one row; gives the free margin right of it.
float placeInARow(DeckLayout& layout, float w, float h, bool mixerOnLeft)
{
    const float f = layout.panelHeight;
    layout.mixerWidth = DeckLayout::mixerWidthPerHeight * f;
    layout.x0 = (w - (layout.deckWidth + 2.0f + layout.mixerWidth + 2.0f + layout.cueWidth)) * 0.5f;
    layout.y0 = (h - f) * 0.5f;
    layout.mixerY = layout.y0;
    if (mixerOnLeft)
    {
        layout.mixerX = layout.x0;
        layout.deckX = layout.x0 + layout.mixerWidth + 2.0f;
        layout.cueX = layout.deckX + layout.deckWidth + 2.0f;
    }
    else
    {
        layout.cueX = layout.x0;
        layout.deckX = layout.x0 + layout.cueWidth + 2.0f;
        layout.mixerX = layout.deckX + layout.deckWidth + 2.0f;
    }
    layout.mixer = roundedRect(layout.mixerX, layout.y0, layout.mixerWidth, f);
    return layout.x0;
}
} // namespace

DeckLayout DeckLayout::compute(int width, int height, bool rotated, bool mixerOnLeft, int cornerInset)
{
    DeckLayout layout;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    layout.close = {width - closeSize, 0, closeSize, closeSize};

    const float e = rotated ? rotatedDeckWidthPerHeight : portraitDeckWidthPerHeight;
    const float sideBySide = std::min((w - 4.0f) / (cueWidthPerHeight + e + mixerWidthPerHeight), h);
    // Stacked: the cue strip and the deck in the lower row; above them the folded mixer side,
    // clear of the close button in the top right corner.
    const float closeRoom = 2.0f * static_cast<float>(closeSize);
    const float stacked = std::min({(w - 2.0f) / (cueWidthPerHeight + e),
                                    (w - closeRoom - mixerFold::gap) / foldedMixerWidthPerHeight,
                                    (h - 2.0f) / (1.0f + foldedMixerHeightPerHeight)});
    layout.stacked = stacked > sideBySide;
    const float f = layout.stacked ? stacked : sideBySide;
    if (!(f > 0.0f))
        return layout;

    layout.panelHeight = f;
    layout.scale = rotated ? f / deckDesign::width : f / deckDesign::height;
    layout.cueWidth = cueWidthPerHeight * f;
    layout.deckWidth = e * f;
    const float s = layout.scale;

    // The free margin right of the panels' top row, which the close button's corner inset may use.
    const float rightMargin =
        layout.stacked ? placeStacked(layout, w, h, mixerOnLeft) : placeInARow(layout, w, h, mixerOnLeft);

    if (cornerInset > 0)
    {
        const int r = std::min(std::max(rounded(rightMargin) - closeSize, 0), cornerInset);
        layout.close.setPosition(width - closeSize - r, cornerInset - r);
    }

    if (rotated)
    {
        layout.imageOrigin = {};
        // (x, y) -> (deckX + 2098 s - y, y0 + x): the artwork's top edge becomes its right edge.
        layout.deckTransform =
            juce::AffineTransform(0.0f, -1.0f, layout.deckX + deckDesign::height * s, 1.0f, 0.0f, layout.y0);
        layout.deckAreaPosition = {layout.deckX, layout.y0};
    }
    else
    {
        layout.imageOrigin = {layout.deckX + (layout.deckWidth - deckDesign::width * s) * 0.5f,
                              layout.y0 + (f - deckDesign::height * s) * 0.5f};
        layout.deckTransform = {};
        layout.deckAreaPosition = layout.imageOrigin;
    }

    layout.cueStrip = roundedRect(layout.cueX, layout.y0, layout.cueWidth, f);

    // The mixer side's picture as its component places it in those bounds.
    const auto mixerPlace = mixerFold::place(static_cast<float>(layout.mixer.getWidth()),
                                             static_cast<float>(layout.mixer.getHeight()), layout.stacked);
    const auto mixerAt = layout.mixer.getPosition().toFloat();
    layout.mixerScale = mixerPlace.scale;
    layout.mixerUpper = mixerPlace.upper + mixerAt;
    layout.mixerLower = mixerPlace.folded ? mixerPlace.lower + mixerAt : juce::Rectangle<float>();
    const float plateWidth = layout.mixerUpper.getWidth();

    // One arrow in each top corner of the mixer side's picture (its upper part when folded).
    const float mixW = layout.stacked ? plateWidth : layout.mixerWidth;
    const float mixX = layout.stacked ? layout.mixerUpper.getX() : layout.mixerX;
    const float mixTop = layout.stacked ? layout.mixerUpper.getY() : layout.y0;
    const float v = std::max(0.03f * mixW, 4.0f);
    const float a = std::min(0.4f * mixW - v, std::max(0.17f * mixW, 44.0f));
    layout.leftArrow = roundedRect(mixX + v, mixTop + v, a, a);
    layout.rightArrow = roundedRect(mixX + mixW - v - a, mixTop + v, a, a);
    if (!layout.rightArrow.isEmpty() && !layout.close.isEmpty() && layout.rightArrow.intersects(layout.close))
        layout.rightArrow.setY(layout.close.getBottom() + rounded(v));

    const float g = std::clamp(deckDesign::helpCorner * s - 6.0f, 0.0f, 44.0f);
    const float m = (deckDesign::helpCorner * s - g) * 0.5f;
    const auto helpSquare = juce::Rectangle<float>(layout.imageOrigin.x + m, layout.imageOrigin.y + m, g, g);
    layout.helpButton = helpSquare.transformedBy(layout.deckTransform).toNearestInt();
    return layout;
}

juce::Rectangle<int> DeckLayout::deckRect(const deckDesign::Box& box) const noexcept
{
    const auto a = toDeckSpace(box.left, box.top);
    const auto b = toDeckSpace(box.right, box.bottom);
    return roundedRect(a.x, a.y, b.x - a.x, b.y - a.y);
}

juce::Rectangle<int> DeckLayout::toComponent(juce::Rectangle<float> deckSpace) const noexcept
{
    if (deckTransform.isIdentity())
        return deckSpace.getSmallestIntegerContainer();
    return deckSpace.transformedBy(deckTransform).getSmallestIntegerContainer();
}
} // namespace ovra::ui::turntable
