/*
 * Paints the bottom strip through a cached layer, so the plate and its caption are drawn again
 * only when the layer has to be remade. The caption comes from faceLabels, which gives callers the
 * same text and box that paint uses.
 */
#include "ui/face/FooterComponent.h"

#include "ui/face/MachinePlate.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/MachinePalette.h"

namespace ovra::ui
{
FooterComponent::FooterComponent()
{
    setComponentID("footer");
}

std::vector<ovra::ui::FaceLabel> FooterComponent::faceLabels() const
{
    // The caption starts 32 in from the left; the jmax keeps its box from a negative width on a
    // strip narrower than that.
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    return {{makerName(),
             ovra::ui::MachineAssets::regularFont(28.0f),
             {32.0f, 0.0f, juce::jmax(0.0f, width - 32.0f), height},
             juce::Justification::centredLeft,
             ovra::ui::palette::stripCaption}};
}

void FooterComponent::paint(juce::Graphics& g)
{
    const auto key = ovra::ui::mixLayerKey(
        ovra::ui::layerKeySeed,
        ovra::ui::layerKeyOf(ovra::ui::MachineAssets::image(ovra::ui::MachineImage::headerfooterbg_png)));
    mPlateLayer.draw(g, this, getLocalBounds(), key,
                     [this](juce::Graphics& plate)
                     {
                         if (ovra::ui::paintMachinePlateRows(mPlateLayer, plate, static_cast<float>(getWidth()),
                                                             static_cast<float>(getHeight()), false))
                             ++mPlateRowFills;
                         for (const auto& label : faceLabels())
                             ovra::ui::drawFaceLabel(plate, label);
                     });
}
} // namespace ovra::ui
