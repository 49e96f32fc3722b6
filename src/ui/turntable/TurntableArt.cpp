/*
 * Fetches the turntable's embedded pictures and bold font, and draws pictures made for the screen
 * without blurring them.
 */
#include "ui/turntable/TurntableArt.h"

#include "ui/kit/MachineAssets.h"

#include <BinaryData.h>

#include <cmath>

namespace ovra::ui::turntable
{
juce::Image embeddedArt(const char* resourceName)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resourceName, size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageCache::getFromMemory(data, size);
}

float physicalPixelScale(juce::Graphics& g)
{
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
    return k > 0.0f ? k : 1.0f;
}

void drawScreenImage(juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    if (!image.isValid() || area.isEmpty())
        return;
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto physical = area * k;
    // A pixel of difference is allowed because picture sizes are whole and areas needn't be. At a
    // k of 2, an area 100 wide takes pictures of 199 to 201 pixels one to one.
    if (k > 0.0f && std::abs(static_cast<float>(image.getWidth()) - physical.getWidth()) <= 1.0f &&
        std::abs(static_cast<float>(image.getHeight()) - physical.getHeight()) <= 1.0f)
    {
        juce::Graphics::ScopedSaveState state(g);
        // Cancels the display's scale so that the position below is in physical pixels. The saved
        // state puts the scale back for later drawing.
        g.addTransform(juce::AffineTransform::scale(1.0f / k));
        g.drawImageAt(image, juce::roundToInt(physical.getX()), juce::roundToInt(physical.getY()));
        return;
    }
    // Also covers a k of zero or less, where the division above would not work.
    g.drawImage(image, area, juce::RectanglePlacement::stretchToFit, false);
}

juce::Font machineBoldFont(float height)
{
    if (MachineAssets::isLoaded())
        return MachineAssets::boldFont(height);
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Bold", height);
}
} // namespace ovra::ui::turntable
