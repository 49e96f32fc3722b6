#include "ui/effects/rack/RackLcdChip.h"

#include "ui/effects/rack/RackColours.h"
#include "ui/kit/EffectsViewStyle.h"
#include "ui/kit/FaceLabel.h"
#include "ui/kit/MachineAssets.h"

namespace ovra::ui
{
ui::FaceLabel lcdChipLabel(juce::Rectangle<int> bounds, const juce::String& text)
{
    const juce::Rectangle<int> textArea(bounds.getX() + 8, bounds.getY(),
                                        juce::jmax(juce::jmax(bounds.getWidth() - 16, 0) - 10, 0), bounds.getHeight());
    const float height = juce::jlimit(1.0f, 14.0f, static_cast<float>(bounds.getHeight() - 8));
    const auto line = effectsview::fitLine(text, static_cast<float>(textArea.getWidth()), height,
                                           [](float size) { return MachineAssets::monoFont(size); }, 0.8f);
    return {line.text, line.font, textArea.toFloat(), juce::Justification::centredLeft, RackColours::lcdInk};
}

void drawLcdChip(juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, bool dimmed)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0 || !MachineAssets::isLoaded())
        return;
    g.setColour(RackColours::lcdGreen);
    g.fillRect(bounds);
    g.setColour(juce::Colours::black);
    g.drawRect(bounds, 1);
    const int x = bounds.getX();
    const int w = bounds.getWidth();
    // The label reads at the chip's size: 14 px, shrunk and narrowed to fit the room left of
    // the arrow but never under 11 px; a longer one (a user preset's name) is then cut in its
    // middle, so that both ends stay (the chip's tooltip gives the whole).
    g.setColour(RackColours::lcdInk);
    ui::drawFaceLabel(g, lcdChipLabel(bounds, text));
    const float cy = static_cast<float>(bounds.getY()) + 0.5f * static_cast<float>(bounds.getHeight());
    juce::Path arrow;
    arrow.addTriangle(static_cast<float>(x + w - 15), cy - 2.5f, static_cast<float>(x + w - 7), cy - 2.5f,
                      static_cast<float>(x + w - 11), cy + 3.0f);
    g.fillPath(arrow);
    if (dimmed)
    {
        g.setColour(juce::Colour(0xFF1E1E1E).withAlpha(static_cast<juce::uint8>(0x73)));
        g.fillRect(bounds);
    }
}
} // namespace ovra::ui
