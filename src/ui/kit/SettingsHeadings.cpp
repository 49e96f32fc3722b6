/*
 * Splits heading text into bold first letters and regular remainders, then paints or measures it.
 * Drawing and measuring run the same walk with different callbacks, so a measured width matches
 * the painted one for the same text and height. SettingsSectionHeader keeps the x its paint gets
 * back and draws its underline to there, while AppSubSectionHeader draws its title in one bold
 * font without the walk.
 */
#include "ui/kit/SettingsHeadings.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/SettingsPageLook.h"

namespace ovra::ui
{
namespace
{
struct HeadingFonts
{
    juce::Font bold;
    juce::Font regular;
};

HeadingFonts headingFonts(float height)
{
    const auto h = juce::jlimit(0.1f, 10000.0f, height);
    if (MachineAssets::isLoaded())
        return {MachineAssets::boldFont(h), MachineAssets::regularFont(h)};
    return {juce::Font(h, juce::Font::bold), juce::Font(h, juce::Font::plain)};
}

// Walks the pieces of a heading: the first letter of each word bold, the rest (with the blank
// after it, but not after the last word) regular.
template <typename Piece>
float forEachPiece(const juce::String& text, const HeadingFonts& fonts, float x, Piece&& piece)
{
    // Dropping empty tokens collapses runs of blanks and removes leading ones: "  Audio  Setup"
    // yields "A", "udio ", "S", "etup". An empty text yields no piece, and x comes back unchanged.
    juce::StringArray words;
    words.addTokens(text, " ", "");
    words.removeEmptyStrings();
    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        const auto first = word.substring(0, 1);
        auto rest = word.substring(1);
        if (i + 1 < words.size())
            rest += " ";
        piece(first, fonts.bold, x);
        x += fonts.bold.getStringWidthFloat(first);
        // Only a last word of one letter has no rest; an earlier one still carries its blank, so
        // word gaps are measured in the regular font.
        if (rest.isNotEmpty())
        {
            piece(rest, fonts.regular, x);
            x += fonts.regular.getStringWidthFloat(rest);
        }
    }
    return x;
}
} // namespace

float drawSettingsHeading(juce::Graphics& g, const juce::String& text, juce::Colour colour,
                          juce::Rectangle<float> area, float fontHeight)
{
    const auto fonts = headingFonts(fontHeight);
    // Both fonts sit on one baseline, set by the larger ascent and descent. In an area at y 0 and
    // 30 high, ascent 15 and descent 4 give (30 - 19) / 2 + 15 = 20.5.
    const auto ascent = juce::jmax(fonts.bold.getAscent(), fonts.regular.getAscent());
    const auto descent = juce::jmax(fonts.bold.getDescent(), fonts.regular.getDescent());
    const auto baseline = area.getY() + (area.getHeight() - (ascent + descent)) / 2.0f + ascent;
    g.setColour(colour);
    return forEachPiece(text, fonts, area.getX(),
                        [&g, baseline](const juce::String& piece, const juce::Font& font, float x)
                        {
                            juce::GlyphArrangement glyphs;
                            glyphs.addLineOfText(font, piece, x, baseline);
                            glyphs.draw(g);
                        });
}

float settingsHeadingWidth(const juce::String& text, float fontHeight)
{
    return forEachPiece(text, headingFonts(fontHeight), 0.0f, [](const juce::String&, const juce::Font&, float) {});
}

SettingsSectionHeader::SettingsSectionHeader(juce::String title)
    : mTitle(std::move(title))
{
}

void SettingsSectionHeader::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    // The text is centred above the bottom 7 pixels: at height 30 it gets 23, then come 5 blank
    // pixels and the 2-pixel line.
    mTextEnd = drawSettingsHeading(g, mTitle, juce::Colour(settingsTextColour), {0.0f, 0.0f, w, juce::jmax(0.0f, h - 7.0f)},
                                   19.0f);
    g.setColour(juce::Colour(settingsAccentColour));
    g.fillRect(juce::Rectangle<float>(0.0f, h - 2.0f, juce::jmax(mTextEnd, 1.0f), 2.0f));
}

AppSubSectionHeader::AppSubSectionHeader(juce::String title)
    : mTitle(std::move(title))
{
}

void AppSubSectionHeader::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(settingsTextColour));
    g.setFont(settingsBoldFont());
    g.drawText(mTitle, getLocalBounds(), juce::Justification::centredLeft, true);
}
} // namespace ovra::ui
