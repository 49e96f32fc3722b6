/*
 * Measures and paints popup menus: the menu asks for font, border and item sizes first, then has
 * the panel and each row drawn into the space it reserved. Measuring and drawing start from the
 * same font and cap it at the row height divided by 1.3, so the two ratios have to change
 * together. The header height and the left-align flag are read afresh at each drawing, while the
 * pointer is settled at construction.
 */
#include "ui/kit/PadMenuLookAndFeel.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/PadPalette.h"

namespace ovra::ui
{
namespace pp = ovra::ui::padPalette;

namespace
{
// Halves the alpha of a colour for an inactive item and leaves its channels alone: alpha 200
// becomes 100.
juce::Colour withAlphaScaled(juce::Colour colour, bool active)
{
    if (active)
        return colour;
    return colour.withAlpha(
        static_cast<juce::uint8>(juce::jmin(255, juce::roundToInt(colour.getAlpha() * 0.5f))));
}

void drawItemIcon(juce::Graphics& g, const juce::Drawable& icon, juce::Rectangle<float> area, bool recolour,
                  juce::Colour overlay, float opacity)
{
    // Icons are centred and shrunk to fit with their proportions kept, but a small one is not
    // enlarged.
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    if (recolour)
    {
        // The icon belongs to the menu item and is const, so the tint goes on a copy.
        auto copy = icon.createCopy();
        // Bitmap icons alone take an overlay; any other kind of drawable keeps its own colours and
        // gets just the opacity. The overlay is made opaque because it then replaces the bitmap's
        // colours completely, while a translucent one would let them show through.
        if (auto* image = dynamic_cast<juce::DrawableImage*>(copy.get()))
            image->setOverlayColour(overlay.withAlpha(1.0f));
        copy->drawWithin(g, area, placement, opacity);
        return;
    }
    icon.drawWithin(g, area, placement, opacity);
}
} // namespace

PadMenuLookAndFeel::PadMenuLookAndFeel(bool showPointer)
    : mShowPointer(showPointer)
{
    // With an opaque colour here the menu window would count as opaque too, and the areas outside
    // the rounded corners and beside the pointer could not show what lies behind. The visible
    // panel colour comes from the background drawing below.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0x00000000));
    setColour(juce::PopupMenu::textColourId, pp::menuText);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, pp::accent);
    setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour(juce::PopupMenu::headerTextColourId, pp::accent);
}

juce::Colour PadMenuLookAndFeel::brighterRow(juce::Colour colour)
{
    // The cast drops the fraction before the subtraction, so results lean upwards: 0 gives 255 -
    // 221 = 34, 185 gives 255 - 60 = 195, and 255 stays 255. No channel can leave the 0 to 255
    // range.
    const auto lift = [](juce::uint8 c) { return static_cast<juce::uint8>(255 - (int)((255 - c) / 1.15)); };
    return juce::Colour::fromRGBA(lift(colour.getRed()), lift(colour.getGreen()), lift(colour.getBlue()),
                                  colour.getAlpha());
}

int PadMenuLookAndFeel::getPopupMenuBorderSize()
{
    return borderSize;
}

juce::Font PadMenuLookAndFeel::getPopupMenuFont()
{
    // The assets may not be loaded yet when a menu is measured or drawn, so the system sans serif
    // stands in at the same size.
    if (ovra::ui::MachineAssets::isLoaded())
        return ovra::ui::MachineAssets::regularFont(18.0f);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", 18.0f);
}

void PadMenuLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                   int standardMenuItemHeight, int& idealWidth,
                                                   int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }
    auto font = getPopupMenuFont();
    // A requested item height limits the font: 20 allows about 15.4, so an 18 high font shrinks,
    // while 26 allows 20 and leaves it alone.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float)standardMenuItemHeight / 1.3f)
        font.setHeight((float)standardMenuItemHeight / 1.3f);
    idealHeight =
        standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt(font.getHeight() * 1.3f);
    // The side room is taken from the height before the minimum is applied. A font 18 high without
    // a requested height gives 23, so the width is the text plus 46, and just afterwards the
    // height rises to 34.
    idealWidth = font.getStringWidth(text) + idealHeight * 2;
    idealHeight = juce::jmax(idealHeight, minimumItemHeight);
}

void PadMenuLookAndFeel::drawPopupMenuBackgroundWithOptions(juce::Graphics& g, int width, int height,
                                                            const juce::PopupMenu::Options& options)
{
    // A submenu's target area is the row that opened it, which is wide, while a menu shown at a
    // point has a target under 2 pixels wide. A root menu attached to a wider component therefore
    // counts as not top-level and gets neither pointer nor header band.
    const bool topLevel = options.getTargetScreenArea().getWidth() < 2;
    const bool pointer = topLevel && mShowPointer;
    const int header = topLevel ? mHeaderHeight : 0;
    const float w = (float)width;
    const float h = (float)height;

    juce::Path shape;
    // With a pointer the body ends 8 pixels early and the triangle fills the rest. In a window of
    // 200 by 100 the body reaches y = 92 and the triangle runs from x = 92 to 108 with its tip at
    // (100, 100).
    shape.addRoundedRectangle(0.0f, 0.0f, w, pointer ? h - pointerHeight : h, 5.0f);
    if (pointer)
        shape.addTriangle(w / 2.0f - pointerWidth / 2.0f, h - pointerHeight, w / 2.0f + pointerWidth / 2.0f,
                          h - pointerHeight, w / 2.0f, h);
    g.setColour(pp::menuPanel);
    g.fillPath(shape);
    if (header > 0)
    {
        // Clipping to the panel's shape keeps the square band inside the rounded top corners; the
        // saved state then lifts the clip again.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(shape);
        g.setColour(pp::menuHeader);
        // The first row starts below the border, so the band covers both: a header of 30 paints 40
        // pixels.
        g.fillRect(0, 0, width, borderSize + header);
    }
}

void PadMenuLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String&,
                                           const juce::Drawable* icon, const juce::Colour* itemColour)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();
    if (isSeparator)
    {
        // Centres a line one pixel thick: a height of 17 puts it at offset 8. At height 0 the
        // thickness also comes out as 0, so nothing is painted outside the row.
        const int t = juce::jmax(0, h);
        const int offset = juce::jmin(t, juce::roundToInt((float)t * 0.5f - 0.5f));
        g.setColour(pp::menuSeparator);
        g.fillRect(x + 8, y + offset, juce::jmax(0, w - 16), juce::jmin(1, t - offset));
        return;
    }

    // A missing or fully transparent item colour counts as none. A coloured submenu row is always
    // filled with its colour, whereas a coloured plain row shows it in its text and is filled with
    // it only while highlighted. Inactive rows never take the highlight.
    const bool coloured = itemColour != nullptr && !itemColour->isTransparent();
    auto r = juce::Rectangle<int>(x + 1, y + 1, juce::jmax(0, w - 2), juce::jmax(0, h - 2));
    juce::Colour textColour;
    if (coloured && hasSubMenu)
    {
        g.setColour(isHighlighted && isActive ? brighterRow(*itemColour) : *itemColour);
        g.fillRect(r);
        textColour = withAlphaScaled(pp::menuRowText, isActive);
    }
    else if (isHighlighted && isActive)
    {
        g.setColour(coloured ? *itemColour : pp::accent);
        g.fillRect(r);
        textColour = juce::Colours::white;
    }
    else
    {
        textColour = withAlphaScaled(coloured ? *itemColour : pp::menuText, isActive);
    }

    // The side inset grows with the row up to 5 pixels: a width of 60 gives 3, and 100 or more
    // gives 5.
    const int inset = juce::jmin(5, w / 20);
    r = r.withX(r.getX() + inset).withWidth(juce::jmax(0, r.getWidth() - 2 * inset));

    auto font = getPopupMenuFont();
    // Besides capping the font, this is the width of the icon and tick column. A row 34 high
    // leaves 32 here and gives about 24.6.
    const float m = (float)r.getHeight() / 1.3f;
    if (font.getHeight() > m)
        font.setHeight(m);
    g.setFont(font);

    // The icon and the tick share one column and the icon wins, so a ticked item that has an icon
    // shows no tick.
    if (icon != nullptr)
    {
        const juce::Rectangle<float> iconArea((float)r.getX() + 3.0f, (float)r.getY() + 3.0f,
                                              juce::jmax(0.0f, m - 6.0f),
                                              juce::jmax(0.0f, (float)r.getHeight() - 6.0f));
        // A highlighted coloured plain row is filled with the item's own colour, so its icon turns
        // white to stand out. Inactive icons are tinted like their text and drawn at half opacity;
        // the others keep their own colours.
        const bool recolour = !isActive || (isHighlighted && coloured && !hasSubMenu);
        juce::Colour overlay = juce::Colours::white;
        if (!isActive)
            overlay = coloured && !hasSubMenu ? *itemColour : pp::menuText;
        drawItemIcon(g, *icon, iconArea, recolour, overlay, isActive ? 1.0f : 0.5f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape(1.0f);
        const float edge = m / 5.0f;
        const juce::Rectangle<float> tickArea((float)r.getX() + edge, (float)r.getY(),
                                              juce::jmax(0.0f, m - 2.0f * edge),
                                              juce::jmax(0.0f, (float)r.getHeight()));
        g.setColour(textColour);
        g.fillPath(tick, tick.getTransformToScaleToFit(tickArea, true));
    }

    g.setColour(textColour);
    if (hasSubMenu)
    {
        // The arrow scales with the font: an ascent of 15 gives a = 9, so it starts 9 pixels from
        // the right edge, is 5.4 wide and leaves 3.6 free behind it.
        const float a = 0.6f * font.getAscent();
        const float ax = (float)(r.getRight()) - a;
        const float cy = (float)(r.getY() + r.getHeight() / 2);
        juce::Path arrow;
        arrow.startNewSubPath(ax, cy - a / 2.0f);
        arrow.lineTo(ax + 0.6f * a, cy);
        arrow.lineTo(ax, cy + a / 2.0f);
        g.strokePath(arrow,
                     juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        drawMenuItemText(g, text, r, font, juce::Justification::centred);
        return;
    }
    if (mLeftAlignText)
    {
        // The icon ends 3 pixels before the column does, so the text starts about 7 pixels after
        // it. Items without an icon get the same indent, which keeps the texts lined up.
        const int i = juce::jmin(r.getWidth(), juce::roundToInt(m) + 4);
        drawMenuItemText(g, text, r.withTrimmedLeft(i), font, juce::Justification::centredLeft);
        return;
    }
    drawMenuItemText(g, text, r, font, juce::Justification::centred);
}

void PadMenuLookAndFeel::drawMenuItemText(juce::Graphics& g, const juce::String& text,
                                          juce::Rectangle<int> area, const juce::Font& font,
                                          juce::Justification justification)
{
    g.setFont(font);
    // With a single line allowed, a text too wide for the area is squeezed and then cut with an
    // ellipsis.
    g.drawFittedText(text, area, justification, 1);
}
} // namespace ovra::ui
