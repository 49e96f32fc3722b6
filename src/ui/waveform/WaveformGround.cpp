/*
 * Paints a background into an image held at physical pixels, so that most of the work is done once
 * and later paints only copy it. draw compares the held image's size, scale and art flag with what
 * is asked for, rebuilds it from back to front on a mismatch, and in both cases ends by drawing it
 * scaled back to logical size.
 */
#include "ui/waveform/WaveformGround.h"

#include "ui/kit/MachineAssets.h"

#include <algorithm>

namespace ovra::ui::waveform
{
namespace
{
const juce::Colour flatGround{0xff3a3a3a};
constexpr juce::uint8 veilAlpha = 0x9e;
} // namespace

void WaveformGround::draw(juce::Graphics& g, int width, int height, float paintScale, bool assets)
{
    const int W = width;
    const int H = height;
    // A scale of zero or less counts as 1, and both pixel sizes stay at 1 or more, since an image
    // without pixels is not valid and would be rebuilt at each call.
    const float scale = paintScale > 0.0f ? paintScale : 1.0f;
    const int pw = std::max(1, juce::roundToInt(static_cast<float>(W) * scale));
    const int ph = std::max(1, juce::roundToInt(static_cast<float>(H) * scale));
    if (!mImage.isValid() || mImage.getWidth() != pw || mImage.getHeight() != ph || mScale != scale ||
        mAssets != assets)
    {
        mImage = juce::Image(juce::Image::RGB, pw, ph, false);
        mScale = scale;
        mAssets = assets;
        juce::Graphics ground(mImage);
        // The real ratio is used rather than the scale, because the pixel size was rounded: 101
        // wide at 1.25 gives 126 pixels, a ratio of about 1.2475. Drawing in logical units then
        // fills the image exactly to its edge.
        ground.addTransform(juce::AffineTransform::scale(static_cast<float>(pw) / static_cast<float>(std::max(W, 1)),
                                                         static_cast<float>(ph) / static_cast<float>(std::max(H, 1))));
        ground.fillAll(juce::Colours::black);
        ground.fillAll(juce::Colours::black.withAlpha(veilAlpha));
        const auto& texture = MachineAssets::image(MachineImage::bgtexture_png);
        if (assets && texture.isValid())
        {
            ground.setTiledImageFill(texture, 0, 0, 1.0f);
            ground.fillRect(juce::Rectangle<int>(0, 0, W, H));
        }
        else
        {
            ground.setColour(flatGround);
            ground.fillRect(juce::Rectangle<int>(0, 0, W, H));
        }
        if (assets)
        {
            if (const auto& band = MachineAssets::image(MachineImage::headerfooterbg_png); band.isValid())
            {
                ground.setTiledImageFill(band, 0, 0, 1.0f);
                ground.fillRect(0, 0, W, 54);
            }
            if (const auto& screw = MachineAssets::image(MachineImage::screw_png); screw.isValid())
            {
                ground.setOpacity(1.0f);
                // Both screws are 16 square, centred in height and 5 in from their side, so the
                // right one starts at W - 5 - 16.
                ground.drawImage(screw, juce::Rectangle<float>(5.0f, static_cast<float>(H / 2 - 8), 16.0f, 16.0f));
                ground.drawImage(screw, juce::Rectangle<float>(static_cast<float>(W - 21), static_cast<float>(H / 2 - 8),
                                                               16.0f, 16.0f));
            }
        }
    }
    // At the device's pixels the picture lands one to one, which the renderer copies.
    g.drawImageTransformed(mImage, juce::AffineTransform::scale(static_cast<float>(W) / static_cast<float>(pw),
                                                                 static_cast<float>(H) / static_cast<float>(ph)));
}
} // namespace ovra::ui::waveform
