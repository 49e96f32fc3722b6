// Characters the embedded typefaces lack (a CJK sample name) drawn with the system's fallback
// typeface, while text the embedded typeface covers draws exactly as that typeface draws it.
#include "framework/GlyphFallback.h"
#include "framework/KestrowFonts.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using qoru::ui::GlyphFallbackTypeface;

// Gives null when the font's typeface is of some other type, so the tests assert on the result
// before using it. The caller gets a plain pointer that owns nothing: the counted reference taken
// here is gone when the function returns, so the font must be kept while the pointer is in use.
GlyphFallbackTypeface* fallbackTypefaceOf(const juce::Font& font)
{
    return dynamic_cast<GlyphFallbackTypeface*>(font.getTypefacePtr().get());
}

// The text drawn in white on black, left-aligned on one line.
juce::Image drawn(const juce::Font& font, const juce::String& text)
{
    juce::Image image(juce::Image::ARGB, 160, 40, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    g.setColour(juce::Colours::white);
    g.setFont(font);
    g.drawText(text, 4, 4, 152, 32, juce::Justification::centredLeft, false);
    return image;
}

// Counts the pixels brighter than 0.3, so the faintest edges of a smoothed glyph are left out.
// This relies on the black background that drawn() fills in.
int inkOf(const juce::Image& image)
{
    int ink = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt(x, y).getBrightness() > 0.3f ? 1 : 0;
    return ink;
}

// Walks the width and height of a only, so both images must have one size. Those from drawn() do,
// at 160 by 40.
bool samePixels(const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(GlyphFallback, CjkCharactersDrawAsTheirOwnGlyphsNotAsTheMissingGlyphsBox)
{
    const auto font = qoru::ui::kestrowFont(24.0f);
    auto* typeface = fallbackTypefaceOf(font);
    ASSERT_NE(typeface, nullptr) << "the framework's typeface has the fallback behind it";
    // A machine without a fallback family fails here instead of skipping the test. The family name
    // in the message is looked up only on failure.
    ASSERT_NE(typeface->fallback(), nullptr) << "a fallback family is installed: " << qoru::ui::fallbackFamilies()[0];
    EXPECT_TRUE(typeface->mainLacks(L'東'));
    EXPECT_TRUE(typeface->mainLacks(L'ド'));
    // Line feed and tab count as covered too, so control characters in a text are not handed to
    // the fallback.
    for (const auto covered : {L'A', L'k', L'7', L'.', L' ', L'\n', L'\t'})
        EXPECT_FALSE(typeface->mainLacks(covered)) << static_cast<int>(covered);

    // The embedded typeface alone draws one box for both: the fault this mends. (At another
    // height: the framework keeps the arrangements of drawn texts by the font's name and height.)
    const auto alone = juce::Font(typeface->main()).withHeight(23.0f);
    EXPECT_TRUE(samePixels(drawn(alone, juce::String::fromUTF8("東")), drawn(alone, juce::String::fromUTF8("京"))));

    const auto east = drawn(font, juce::String::fromUTF8("東"));
    const auto capital = drawn(font, juce::String::fromUTF8("京"));
    // More than 40 bright pixels out of 6400 rules out a blank picture, but a missing-glyph box
    // might pass as well.
    EXPECT_GT(inkOf(east), 40);
    EXPECT_GT(inkOf(capital), 40);
    // Two equal boxes would fail here, which is why the ink counts alone are not enough.
    EXPECT_FALSE(samePixels(east, capital));
}

TEST(GlyphFallback, TextTheEmbeddedTypefaceCoversIsLaidOutAndShapedAsBefore)
{
    const auto font = qoru::ui::kestrowFont(15.0f);
    auto* typeface = fallbackTypefaceOf(font);
    ASSERT_NE(typeface, nullptr);
    // The same height as the font under test, so that offsets and widths can be compared without
    // scaling.
    const auto alone = juce::Font(typeface->main()).withHeight(15.0f);
    for (const juce::String text : {"Kick 01.wav", "AVATAR Tr 1/4", "-12.5 dB", "Two\nlines\tand tab"})
    {
        juce::Array<int> glyphs, aloneGlyphs;
        juce::Array<float> offsets, aloneOffsets;
        font.getGlyphPositions(text, glyphs, offsets);
        alone.getGlyphPositions(text, aloneGlyphs, aloneOffsets);
        // Covered text must keep the embedded typeface's own glyph numbers. The loop below depends
        // on that when it passes one number to both typefaces.
        EXPECT_EQ(glyphs, aloneGlyphs) << text;
        EXPECT_EQ(offsets, aloneOffsets) << text;
        EXPECT_EQ(font.getStringWidthFloat(text), alone.getStringWidthFloat(text)) << text;
        for (const int glyph : glyphs)
        {
            juce::Path outline, aloneOutline;
            EXPECT_EQ(typeface->getOutlineForGlyph(glyph, outline), typeface->main()->getOutlineForGlyph(glyph, aloneOutline));
            EXPECT_TRUE(outline == aloneOutline) << text << " " << glyph;
            const auto scale = juce::AffineTransform::scale(15.0f);
            // The caller owns the returned table, hence the unique_ptr on both results.
            const std::unique_ptr<juce::EdgeTable> table(typeface->getEdgeTableForGlyph(glyph, scale, 15.0f));
            const std::unique_ptr<juce::EdgeTable> aloneTable(typeface->main()->getEdgeTableForGlyph(glyph, scale, 15.0f));
            // A glyph may have no table, but then both typefaces must agree. This has to be an
            // ASSERT because aloneTable is dereferenced below after a check of table only.
            ASSERT_EQ(table == nullptr, aloneTable == nullptr);
            if (table != nullptr)
            {
                EXPECT_EQ(table->getMaximumBounds(), aloneTable->getMaximumBounds());
            }
        }
    }
}

TEST(GlyphFallback, AMixedNameKeepsItsLatinGlyphsAndPlacesTheOthersAfterThem)
{
    const auto font = qoru::ui::kestrowFont(15.0f);
    auto* typeface = fallbackTypefaceOf(font);
    ASSERT_NE(typeface, nullptr);
    ASSERT_NE(typeface->fallback(), nullptr);
    const auto alone = juce::Font(typeface->main()).withHeight(15.0f);
    // Eleven characters: 0 to 4 are "Kick " with its space, 5 and 6 the two CJK characters, 7 to
    // 10 ".wav". The fixed indices below follow from this.
    const auto name = juce::String::fromUTF8("Kick 東京.wav");

    juce::Array<int> glyphs, latin;
    juce::Array<float> offsets, latinOffsets;
    font.getGlyphPositions(name, glyphs, offsets);
    alone.getGlyphPositions("Kick ", latin, latinOffsets);
    ASSERT_EQ(glyphs.size(), name.length());
    // One offset more than there are glyphs, here 12 for 11: the last is where the text ends.
    ASSERT_EQ(offsets.size(), name.length() + 1);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(glyphs[i], latin[i]);
        EXPECT_FLOAT_EQ(offsets[i], latinOffsets[i]);
    }
    // The glyph number tells the typeface: from fallbackGlyphBase upwards it belongs to the
    // fallback, below it to the embedded one. Index 7, the full stop, must be back below the base.
    EXPECT_GE(glyphs[5], GlyphFallbackTypeface::fallbackGlyphBase);
    EXPECT_GE(glyphs[6], GlyphFallbackTypeface::fallbackGlyphBase);
    EXPECT_LT(glyphs[7], GlyphFallbackTypeface::fallbackGlyphBase);
    // Strictly rising offsets mean that each glyph, from either typeface, takes up some width and
    // none lies on top of the one before.
    for (int i = 1; i < offsets.size(); ++i)
        EXPECT_GT(offsets[i], offsets[i - 1]) << i;
    EXPECT_FLOAT_EQ(font.getStringWidthFloat(name), offsets.getLast());
}
} // namespace
