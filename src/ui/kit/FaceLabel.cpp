#include "ui/kit/FaceLabel.h"

namespace ovra::ui
{
juce::Font fontFittedToWidth(const juce::Font& font, const juce::String& text, float width,
                             float minimumHeight)
{
    const float natural = font.getStringWidthFloat(text);
    if (natural <= width || natural <= 0.0f)
        return font;
    // Glyph advances scale with the height; a hair under the exact ratio absorbs the rounding.
    const float height = font.getHeight() * width / natural * 0.995f;
    return font.withHeight(juce::jmax(height, juce::jmin(minimumHeight, font.getHeight())));
}

void drawFaceLabel(juce::Graphics& g, const FaceLabel& label)
{
    g.setColour(label.colour);
    g.setFont(label.font);
    g.drawText(label.text, label.box, label.justification, false);
}

} // namespace ovra::ui
