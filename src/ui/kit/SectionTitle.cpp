/*
 * Draws a one-line title with its first character in bold and the rest in regular, above an accent
 * line along the bottom edge. Painting goes through a layer whose key is mixed from the title's
 * state; the drawing callback asks faceLabels for the placed text, which in turn takes its font
 * height from fittedFontHeight. Both measure with the same fonts they draw with.
 */
#include "ui/kit/SectionTitle.h"

#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
namespace
{
juce::Font sectionTitleFont(bool bold, float height)
{
    if (ovra::ui::MachineAssets::isLoaded())
        return bold ? ovra::ui::MachineAssets::boldFont(height)
                    : ovra::ui::MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), bold ? "Bold" : "Regular", height);
}

// The title's first code point and the rest.
std::pair<juce::String, juce::String> splitFirstCharacter(const juce::String& text)
{
    if (text.isEmpty())
        return {};
    // Advances by a whole code point, so a first character of several bytes is not cut apart.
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

// At a scale of 1 the base height is returned unmeasured, however long the title; otherwise a
// title too wide shrinks in proportion: 120 wide at height 20 in a width of 100 gives about 16.7.
float SectionTitle::fittedFontHeight(int width) const
{
    const float height = baseFontHeight * textScale;
    if (juce::approximatelyEqual(textScale, 1.0f))
        return height;
    const auto [first, rest] = splitFirstCharacter(text);
    const float total = sectionTitleFont(true, height).getStringWidthFloat(first) +
                        sectionTitleFont(false, height).getStringWidthFloat(rest);
    if (total > (float)width && total > 0.0f)
        return height * (float)width / total;
    return height;
}

std::vector<ovra::ui::FaceLabel> SectionTitle::faceLabels() const
{
    if (text.isEmpty())
        return {};
    const int w = getWidth();
    const float fontHeight = fittedFontHeight(w);
    const auto bold = sectionTitleFont(true, fontHeight);
    const auto regular = sectionTitleFont(false, fontHeight);
    const auto [first, rest] = splitFirstCharacter(text);
    const float textHeight = (float)juce::jmax(getHeight() - textAreaInset, 0);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(bold, first, 0.0f, 0.0f);
    // Capped at the full width, so the rest's width below never goes negative.
    const int firstWidth = juce::jmin(w, juce::roundToInt(glyphs.getBoundingBox(0, -1, true).getWidth()));
    std::vector<ovra::ui::FaceLabel> labels{
        {first, bold, {0.0f, 0.0f, (float)firstWidth, textHeight}, juce::Justification::centredLeft, colour}};
    if (rest.isNotEmpty())
        labels.push_back({rest,
                          regular,
                          {(float)firstWidth, 0.0f, (float)(w - firstWidth), textHeight},
                          juce::Justification::centredLeft,
                          colour});
    return labels;
}

void SectionTitle::paint(juce::Graphics& g)
{
    if (text.isEmpty())
        return;
    using ovra::ui::mixLayerKey;
    // Whatever changes the picture must enter the key: text, scale, colour and, since it decides
    // the fonts, whether the assets are loaded. The accent's colour is constant and needs no part.
    auto key = mixLayerKey(ovra::ui::layerKeySeed, static_cast<std::uint64_t>(text.hashCode64()));
    key = mixLayerKey(key, ovra::ui::layerKeyBits(textScale) |
                               (static_cast<std::uint64_t>(colour.getARGB()) << 32));
    key = mixLayerKey(key, ovra::ui::MachineAssets::isLoaded() ? 1u : 0u);
    mLayer.draw(g, this, getLocalBounds(), key,
                [this](juce::Graphics& title)
                {
                    for (const auto& label : faceLabels())
                        ovra::ui::drawFaceLabel(title, label);
                    title.setColour(juce::Colour(0xff2796dd));
                    title.fillRect(0, getHeight() - accentLineHeight, getWidth(), accentLineHeight);
                });
}
} // namespace ovra::ui
