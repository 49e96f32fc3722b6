/*
 * Draws a section title with its first character in bold and the rest in regular type, above a
 * coloured line along the bottom edge. paint asks fittedFontHeight for the size, and both take
 * their fonts from sectionTitleFont, so measuring and drawing agree on the typeface. The split and
 * the size are worked out again on each paint, so a changed text or scale shows at the next
 * repaint.
 */
#include "ui/editor/SectionTitle.h"

#include "ui/face/MachineAssets.h"

namespace
{
juce::Font sectionTitleFont(bool bold, float height)
{
    if (ovra::MachineAssets::isLoaded())
        return bold ? ovra::MachineAssets::boldFont(height) : ovra::MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), bold ? "Bold" : "Regular", height);
}

// The title's first code point and the rest.
std::pair<juce::String, juce::String> splitFirstCharacter(const juce::String& text)
{
    if (text.isEmpty())
        return {};
    // getAndAdvance moves by a whole code point, so a multi-byte first letter is not cut apart.
    // "Pads" gives "P" and "ads".
    auto rest = text.getCharPointer();
    const auto first = juce::String::charToString(rest.getAndAdvance());
    return {first, juce::String(rest)};
}
} // namespace

SectionTitle::SectionTitle(const juce::String& titleText)
    : text(titleText)
{
    setComponentID("sectionTitle");
    setInterceptsMouseClicks(false, false);
}

float SectionTitle::fittedFontHeight(int width) const
{
    const float height = baseFontHeight * textScale;
    // At a scale of 1 the base height is kept however long the title is; only scaled titles are
    // shrunk to fit.
    if (juce::approximatelyEqual(textScale, 1.0f))
        return height;
    const auto [first, rest] = splitFirstCharacter(text);
    const float total = sectionTitleFont(true, height).getStringWidthFloat(first) +
                        sectionTitleFont(false, height).getStringWidthFloat(rest);
    // A title measuring 300 in a width of 150 gets half the height.
    if (total > (float)width && total > 0.0f)
        return height * (float)width / total;
    return height;
}

void SectionTitle::paint(juce::Graphics& g)
{
    if (text.isEmpty())
        return;
    const int w = getWidth();
    const int h = getHeight();
    const float fontHeight = fittedFontHeight(w);
    const auto bold = sectionTitleFont(true, fontHeight);
    const auto regular = sectionTitleFont(false, fontHeight);
    const auto [first, rest] = splitFirstCharacter(text);
    const int textHeight = juce::jmax(h - textAreaInset, 0);

    g.setColour(juce::Colour(0xffdedede));
    g.setFont(bold);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(bold, first, 0.0f, 0.0f);
    // Capped at w so that the width left for the rest is never negative.
    const int firstWidth = juce::jmin(w, juce::roundToInt(glyphs.getBoundingBox(0, -1, true).getWidth()));
    g.drawText(first, 0, 0, firstWidth, textHeight, juce::Justification::centredLeft, false);
    if (rest.isNotEmpty())
    {
        g.setFont(regular);
        g.drawText(rest, firstWidth, 0, w - firstWidth, textHeight, juce::Justification::centredLeft, false);
    }
    g.setColour(juce::Colour(0xff2796dd));
    g.fillRect(0, h - accentLineHeight, w, accentLineHeight);
}
