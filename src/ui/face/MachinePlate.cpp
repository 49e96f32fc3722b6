#include "ui/face/MachinePlate.h"

#include "ui/face/MachineAssets.h"

namespace ovra::ui
{
void paintMachinePlate(juce::Graphics& g, float width, float height, bool roundTop)
{
    juce::Path plate;
    plate.addRoundedRectangle(0.0f, 0.0f, width, height, 16.0f, 16.0f, roundTop, roundTop, !roundTop,
                              !roundTop);
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(plate);
    const auto& texture = MachineAssets::image(MachineImage::headerfooterbg_png);
    const auto area = juce::Rectangle<float>(0.0f, 0.0f, width, height).toNearestInt();
    if (texture.isValid())
    {
        g.setTiledImageFill(texture, 0, 0, 1.0f);
        g.fillRect(area);
    }
    else
    {
        g.setColour(juce::Colour(0xFF2A2A2A));
        g.fillRect(area);
    }
}
} // namespace ovra::ui
