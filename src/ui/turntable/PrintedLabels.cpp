/*
 * Replaces the words printed on a scaled picture where the scaling has made them too small to
 * read. The three tables hold where each word sits in its picture, and callers pass one of them as
 * a span to labelTextArea and rewriteSmallLabels. Both decide through readsAsPrinted, so the box
 * reported for a label agrees with what was drawn. Three units meet here: picture pixels in the
 * tables, physical pixels on the copy and logical pixels in labelTextArea's result.
 */
#include "ui/turntable/PrintedLabels.h"

#include "ui/kit/ColourContrast.h"
#include "ui/kit/MachineAssets.h"

#include <algorithm>
#include <array>

namespace ovra::ui::turntable
{
namespace
{
// Each box is x, y, width and height in picture pixels. No entry here refers to another, so the
// order of this table is free.
const std::array deckPrinted{
    PrintedLabel{"x2", {807, 98, 38, 26}, 25, -1},       PrintedLabel{"78", {1674, 99, 38, 25}, 25, -1},
    PrintedLabel{"PITCH", {1167, 175, 79, 21}, 20, -1},  PrintedLabel{"-", {905, 158, 11, 5}, 20, -1},
    PrintedLabel{"+", {1491, 153, 22, 25}, 20, -1},      PrintedLabel{"QUARTZ", {1335, 294, 111, 25}, 20, -1},
    PrintedLabel{"RPM", {1625, 1566, 61, 22}, 22, -1},   PrintedLabel{"45", {1677, 1667, 39, 25}, 25, -1},
    PrintedLabel{"33", {1676, 1753, 38, 25}, 25, -1},    PrintedLabel{"START", {1559, 1913, 135, 34}, 34, -1},
    PrintedLabel{"STOP", {1569, 1980, 113, 34}, 34, -1},
};

// Order matters in this table: the 9 in the two sign rows is the index of "CURVE", counted from 0.
// A row added or removed above it means changing both. The signs also carry the word's capital
// height of 26 rather than their own ink height (7 for "~"), so a sign is rewritten exactly when
// its word is.
const std::array mixerPrinted{
    PrintedLabel{"HI", {654, 244, 33, 27}, 27, -1},
    PrintedLabel{"MID", {637, 411, 68, 27}, 27, -1},
    PrintedLabel{"LOW", {631, 571, 81, 28}, 27, -1},
    PrintedLabel{"DECK", {431, 712, 127, 36}, 35, -1},
    PrintedLabel{"SP", {820, 712, 58, 36}, 35, -1},
    PrintedLabel{"DECK PAD", {588, 1262, 168, 25}, 24, -1},
    PrintedLabel{"DECK", {361, 1578, 115, 33}, 32, -1},
    PrintedLabel{"SP", {903, 1578, 53, 33}, 32, -1},
    PrintedLabel{"~", {489, 2557, 22, 7}, 26, 9},
    PrintedLabel{"CURVE", {601, 2552, 117, 26}, 26, -1},
    PrintedLabel{"/", {814, 2549, 11, 32}, 26, 9},
    PrintedLabel{"DECK", {81, 2872, 90, 25}, 25, -1},
    PrintedLabel{"SP", {1195, 2872, 41, 25}, 25, -1},
    PrintedLabel{"CROSSFADER", {555, 3102, 234, 26}, 26, -1},
};

const std::array cueStripPrinted{
    PrintedLabel{"HOT CUES", {79, 57, 178, 26}, 26, -1}, PrintedLabel{"1", {61, 167, 20, 32}, 32, -1},
    PrintedLabel{"2", {59, 322, 21, 33}, 32, -1},        PrintedLabel{"3", {59, 477, 21, 33}, 32, -1},
    PrintedLabel{"4", {58, 635, 24, 32}, 32, -1},        PrintedLabel{"5", {59, 791, 22, 32}, 32, -1},
    PrintedLabel{"6", {59, 947, 22, 32}, 32, -1},        PrintedLabel{"7", {59, 1104, 21, 32}, 32, -1},
    PrintedLabel{"8", {59, 1259, 22, 32}, 32, -1},
};

bool readsAsPrinted(const PrintedLabel& label, float scale)
{
    // At a scale of 0.3 a 25 pixel capital comes out at 7.5 and is rewritten, while a 34 pixel one
    // comes out at 10.2 and stays as printed.
    return static_cast<float>(label.capHeight) * scale >= minimumCapHeight;
}

juce::Colour pixelOf(const juce::Image& image, int x, int y)
{
    // Sampling beside a label close to the picture's edge can step outside it, so the nearest edge
    // pixel is used instead. The image must have at least one pixel, or the clamp's bounds would
    // cross.
    return image.getPixelAt(std::clamp(x, 0, image.getWidth() - 1), std::clamp(y, 0, image.getHeight() - 1));
}

// The ground beside a row of the picture: the mean of the pixels a little left and right of the ink.
juce::Colour groundBeside(const juce::Image& source, juce::Rectangle<int> ink, int y)
{
    // getRight() is one past the last ink column, so 6 on the left and 5 on the right both lie six
    // columns away from the ink.
    return pixelOf(source, ink.getX() - 6, y).interpolatedWith(pixelOf(source, ink.getRight() + 5, y), 0.5f);
}

// The printed ink itself: the pixel of the ink's box that stands out most from its ground.
juce::Colour inkOf(const juce::Image& source, juce::Rectangle<int> ink, juce::Colour ground)
{
    const double groundLuminance = relativeLuminance(ground);
    juce::Colour best = ground;
    double bestRatio = 1.0;
    // Limits the scan to pixels the picture has. If nothing is left, the ground colour itself goes
    // on to the brightening below.
    const auto box = ink.getIntersection(source.getBounds());
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
        {
            const auto colour = source.getPixelAt(x, y);
            if (const double ratio = contrastRatio(relativeLuminance(colour), groundLuminance);
                ratio > bestRatio)
            {
                bestRatio = ratio;
                best = colour;
            }
        }
    // Faint print is brightened until it stands out by 5 to 1.
    best = best.withAlpha(1.0f);
    // Each step goes 15% of the remaining way to white. The limit of 20 ends the loop on a light
    // ground, where even white can't reach 5 to 1; by then about 4% of the original distance is
    // left.
    for (int step = 0; step < 20 && contrastRatio(relativeLuminance(best), groundLuminance) < 5.0; ++step)
        best = best.interpolatedWith(juce::Colours::white, 0.15f);
    return best;
}
} // namespace

std::span<const PrintedLabel> deckLabels()
{
    return deckPrinted;
}

std::span<const PrintedLabel> mixerLabels()
{
    return mixerPrinted;
}

std::span<const PrintedLabel> cueStripLabels()
{
    return cueStripPrinted;
}

juce::Font withCapHeight(const juce::Font& font, float capHeight)
{
    // Measures the outline of an "H" at a height of 100 to learn what share of the font's height
    // its capitals take. If it measures 70, the share is 0.7, and capitals of 8.5 need a font
    // height of about 12.1. When the glyph gives no usable outline, 0.72 stands in for the share.
    constexpr float probe = 100.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(font.withHeight(probe), "H", 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath(outline);
    const float measured = outline.getBounds().getHeight();
    const float ratio = measured > 1.0f ? measured / probe : 0.72f;
    // The lower limit keeps the font's height above zero when a caller asks for capitals of zero
    // or less.
    return font.withHeight(std::max(capHeight, 0.1f) / ratio);
}

juce::Font labelFontForCapHeight(float capHeight)
{
    return withCapHeight(MachineAssets::boldFont(100.0f), capHeight);
}

juce::Rectangle<float> labelTextArea(std::span<const PrintedLabel> labels, size_t index, float scale)
{
    // The index isn't checked, so it must be below labels.size().
    const auto& label = labels[index];
    const auto ink = label.ink.toFloat() * scale;
    if (readsAsPrinted(label, scale))
        return ink;
    const float width = labelFontForCapHeight(minimumCapHeight).getStringWidthFloat(label.text);
    // The box never gets lower than the new capitals, but keeps the ink's scaled height where that
    // is larger.
    const float height = std::max(minimumCapHeight, ink.getHeight());
    auto area = juce::Rectangle<float>(width, height).withCentre(ink.getCentre());
    // An index outside the table is ignored, and the sign then stays centred on its own ink.
    if (label.keepsGapTo >= 0 && static_cast<size_t>(label.keepsGapTo) < labels.size())
    {
        const auto index2 = static_cast<size_t>(label.keepsGapTo);
        const auto printed = labels[index2].ink.toFloat() * scale;
        // The word's box comes from this same method, so it is the rewritten width that counts if
        // the word is rewritten too. The recursion ends because "CURVE" refers to nothing; entries
        // that referred to each other would never finish.
        const auto written = labelTextArea(labels, index2, scale);
        // The side is judged from the printed boxes. "~" ends at 511 and "CURVE" starts at 601, so
        // at a scale of 0.3 the sign ends 27 pixels left of the new word. "/" starts 96 past the
        // word's end at 718 and takes the other branch, 28.8 pixels to the right.
        if (ink.getRight() <= printed.getX())
            area.setX(written.getX() - (printed.getX() - ink.getRight()) - width);
        else
            area.setX(written.getRight() + (ink.getX() - printed.getRight()));
    }
    return area;
}

void rewriteSmallLabels(juce::Image& copy, const juce::Image& source, std::span<const PrintedLabel> labels,
                        float pixelScale)
{
    if (!copy.isValid() || !source.isValid() || source.getWidth() <= 0)
        return;
    // k turns picture pixels into copy pixels, and scale turns them into logical pixels. With a
    // picture 1000 wide, a copy 500 wide and a pixelScale of 2, k is 0.5 and scale 0.25: a 32
    // pixel capital is then 8 logical pixels tall and is rewritten with capitals of 17 physical
    // pixels.
    const float k = static_cast<float>(copy.getWidth()) / static_cast<float>(source.getWidth());
    const float ps = pixelScale > 0.0f ? pixelScale : 1.0f;
    const float scale = k / ps;
    // Leaving here, before the pixels are duplicated, spares the cost of a private copy when
    // nothing has to be drawn.
    if (std::all_of(labels.begin(), labels.end(),
                    [scale](const auto& l) { return readsAsPrinted(l, scale); }))
        return;
    // The copy may share its pixels with the picture itself (a picture shown at its own size).
    copy.duplicateIfShared();
    const auto font = labelFontForCapHeight(minimumCapHeight * ps);
    juce::Graphics g(copy);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& label = labels[i];
        if (readsAsPrinted(label, scale))
            continue;
        const auto ink = label.ink;
        // Colours are read from the source, not from the copy, so covers already painted for
        // earlier labels can't tint this one. The rows lie three pixels above the first ink row
        // and three below the last.
        const auto top = groundBeside(source, ink, ink.getY() - 3);
        const auto bottom = groundBeside(source, ink, ink.getBottom() + 2);
        // The margin of three picture pixels shrinks with the scale, so one whole copy pixel is
        // added to hide ink that the scaling smeared outwards. The gradient carries on the shading
        // of the ground from top to bottom.
        const auto cover = (ink.toFloat().expanded(3.0f) * k).expanded(1.0f);
        g.setGradientFill(juce::ColourGradient::vertical(top, cover.getY(), bottom, cover.getBottom()));
        g.fillRect(cover);

        // The two coordinates start in different units: x comes from labelTextArea in logical
        // pixels and needs ps, while y comes from the printed ink in picture pixels and needs k.
        const juce::Point<float> centre{labelTextArea(labels, i, scale).getCentreX() * ps,
                                        ink.toFloat().getCentreY() * k};
        g.setColour(inkOf(source, ink, top.interpolatedWith(bottom, 0.5f)));
        g.setFont(font);
        // The text is placed by its baseline, so half the capitals' height is added to centre them
        // on the old ink: 4.25 pixels below the centre at a ps of 1.
        g.drawSingleLineText(label.text, juce::roundToInt(centre.x),
                             juce::roundToInt(centre.y + minimumCapHeight * ps * 0.5f),
                             juce::Justification::horizontallyCentred);
    }
}
} // namespace ovra::ui::turntable
