/*
 * Supplies the effect views' fonts and draws the small faceplate display. paintFaceplateLcd lays
 * down the face and shadow, takes its text from faceplateLcdLabel, then adds the marker. That
 * label is fitted by fitLine, which first lets mixerstrip::fitStripText choose text and height and
 * then squashes the font horizontally.
 */
#include "ui/kit/EffectsViewStyle.h"

#include "ui/kit/MachineAssets.h"
#include "ui/kit/MixerStripText.h"

#include <algorithm>

namespace ovra::ui::effectsview
{
namespace
{
float clampedHeight(float height)
{
    // Used for the fallback faces only; the loaded machine fonts get the height as passed.
    return juce::jlimit(0.1f, 10000.0f, height);
}
} // namespace

juce::Font regular(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::regularFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Regular", clampedHeight(height));
}

juce::Font bold(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::boldFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Bold", clampedHeight(height));
}

juce::Font mono(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::monoFont(height);
    return juce::Font(juce::Font::getDefaultMonospacedFontName(), "Regular", clampedHeight(height));
}

juce::Colour withAlphaByte(juce::Colour colour, juce::uint8 alpha)
{
    return juce::Colour(colour.getRed(), colour.getGreen(), colour.getBlue(), alpha);
}

FittedLine fitLine(const juce::String& text, float width, float height, const std::function<juce::Font(float)>& makeFont,
                   float minSquash)
{
    // The lower bound keeps the division below away from zero.
    const float squash = juce::jlimit(0.1f, 1.0f, minSquash);
    // Fitted to the width the text may have before squashing: for width 80 and squash 0.8 that is
    // 100.
    const auto fitted = mixerstrip::fitStripText(text, width / squash, height, makeFont);
    FittedLine line{fitted.text, makeFont(fitted.height), fitted.text != text};
    const float natural = line.font.getStringWidthFloat(line.text);
    // A natural width of 96 in 80 gives 0.999 x 80 / 96, about 0.83. The 0.999 leaves a little
    // slack for rounding, and the scale stays at or above squash.
    if (natural > width && natural > 0.0f)
        line.font.setHorizontalScale(std::max(squash, 0.999f * width / natural));
    return line;
}

ui::FaceLabel faceplateLcdLabel(juce::Rectangle<float> area, const juce::String& label, const LcdLook& look)
{
    const float x = area.getX();
    const float y = area.getY();
    const float w = area.getWidth();
    const float h = area.getHeight();
    const float pad = look.textPad * h;
    const float m = look.marker * h;
    const float gap = look.markerGap > 0.0f ? look.markerGap * h : pad;
    // With the default look, a 100 x 20 display has padding and gap of 4.8 and a marker of 6,
    // which leaves 79.6 for the text.
    float textWidth = juce::jmax(w - 2.0f * pad, 0.0f) - (m + gap);
    if (look.clampTextWidth)
        textWidth = juce::jmax(textWidth, 0.0f);
    const juce::Rectangle<float> textArea(x + pad, y, juce::jmax(textWidth, 0.0f), h);
    // The edges are rounded, not the width: 4.8 to 84.4 becomes 5 to 84, so the text is fitted to
    // 79.
    const auto box = juce::Rectangle<int>::leftTopRightBottom(
                         juce::roundToInt(textArea.getX()), juce::roundToInt(textArea.getY()),
                         juce::roundToInt(textArea.getRight()), juce::roundToInt(textArea.getBottom()))
                         .toFloat();
    // The 0.66 cap keeps the floor inside low displays: height 20 gives 11, while height 10 gives
    // 6.6.
    const float height = std::max(look.textHeight * h, std::min(look.minTextHeight, 0.66f * h));
    auto line = fitLine(label, box.getWidth(), height, [](float size) { return mono(size); }, look.minSquash);
    return {line.text, line.font, box, juce::Justification::centredLeft, lcdInk};
}

void paintFaceplateLcd(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& label,
                       const LcdLook& look, bool readOnly)
{
    const float x = area.getX();
    const float y = area.getY();
    const float w = area.getWidth();
    const float h = area.getHeight();
    // Written as negations so that a NaN size is turned away too.
    if (!(w > 0.0f) || !(h > 0.0f))
        return;

    g.setColour(lcdFace);
    g.fillRect(area);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x66000000), x, y, juce::Colour(0x00000000), x, y + 0.3f * h,
                                           false));
    g.fillRect(juce::Rectangle<float>(x, y, w, 0.3f * h));
    g.setColour(juce::Colours::black);
    g.drawRect(area, juce::jmax(0.05f * h, 1.0f));

    if (label.isNotEmpty())
        ui::drawFaceLabel(g, faceplateLcdLabel(area, label, look));

    // Padding and marker size must match those in faceplateLcdLabel, which reserves this room to
    // the right of the text.
    const float pad = look.textPad * h;
    const float m = look.marker * h;
    const float cx = x + w - pad - m / 2.0f;
    const float cy = y + h / 2.0f;
    juce::Path marker;
    marker.addTriangle(cx - m / 2.0f, cy - 0.28f * m, cx + m / 2.0f, cy - 0.28f * m, cx, cy + 0.34f * m);
    g.setColour(lcdInk);
    g.fillPath(marker);

    // Drawn last, so the shade dims the text and marker as well as the face.
    if (readOnly)
    {
        g.setColour(juce::Colour(0x59000000));
        g.fillRect(area);
    }
}
} // namespace ovra::ui::effectsview
