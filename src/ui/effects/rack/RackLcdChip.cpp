#include "ui/effects/rack/RackLcdChip.h"

#include "ui/effects/rack/RackColours.h"
#include "ui/face/MachineAssets.h"

namespace ovra
{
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
    g.setColour(RackColours::lcdInk);
    g.setFont(MachineAssets::monoFont(10.0f));
    g.drawText(text, juce::Rectangle<int>(x + 8, bounds.getY(), juce::jmax(juce::jmax(w - 16, 0) - 16, 0), bounds.getHeight()),
               juce::Justification::centredLeft, false);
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
} // namespace ovra
