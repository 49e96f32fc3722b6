/*
 * Draws the assign-mode badge over a control and marks the area it may cover for repainting.
 */
#include "ui/assign/AssignBadge.h"

#include "ui/face/MachineAssets.h"

namespace ovra
{
void paintAssignBadge(juce::Graphics& g, const juce::String& text, int state, int shape,
                      juce::Rectangle<float> bounds)
{
    // The colours are ARGB with an alpha of 0x99, about 60 percent, so the control shows through.
    const juce::Colour fill(state == 1 ? 0x992E7D46u : state == 2 ? 0x99CC7A1Eu : 0x998A2F2Fu);
    g.setColour(fill);
    if (shape == 1)
        g.fillEllipse(bounds);
    else
        g.fillRoundedRectangle(bounds, 4.0f);
    if (text.isEmpty() || text == "unbound" || text == "no target yet")
        return;
    g.setColour(juce::Colours::white);
    // The text takes 30 percent of the height within 9 to 14: a badge 40 high gets size 12.
    g.setFont(MachineAssets::boldFont(juce::jlimit(9.0f, 14.0f, bounds.getHeight() * 0.3f)));
    g.drawFittedText(text, bounds.toNearestInt().reduced(2), juce::Justification::centred, 2, 0.7f);
}

void repaintAssignBadge(juce::Component& component)
{
    component.repaint();
    if (auto* parent = component.getParentComponent())
    {
        // A negative trim extends the rectangle downwards, so a control 40 high gives a band of
        // 104.
        const auto band = component.getBoundsInParent().withTrimmedBottom(-64);
        const auto clipped = band.getIntersection(parent->getLocalBounds());
        if (!clipped.isEmpty())
            parent->repaint(clipped);
    }
}
} // namespace ovra
