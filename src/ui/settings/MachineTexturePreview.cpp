/*
 * Paints the machine preview in layers: page background, face texture, snapshot, then a border.
 * The source area and faceplate share one coordinate system, which paint maps to the component
 * with a single scale. The texture id is asked for at every paint, so a new choice shows with the
 * next repaint, while the renderer's cache lives on between paints.
 */
#include "ui/settings/MachineTexturePreview.h"

#include "ui/kit/ImageCatalogue.h"
#include "ui/kit/MachineAssets.h"
#include "ui/kit/SettingsPageLook.h"

namespace ovra::ui
{
MachineTexturePreview::MachineTexturePreview(juce::Image snapshot, juce::Rectangle<int> sourceArea,
                                             juce::Rectangle<int> faceplateBounds,
                                             appearance::ImageCatalogue& textureCatalogue,
                                             std::function<juce::String()> textureIdProvider)
    : mSnapshotImage(std::move(snapshot))
    , mSourceArea(sourceArea)
    , mFaceplateBounds(faceplateBounds)
    , mTextureCatalogue(&textureCatalogue)
    , mTextureIdProvider(std::move(textureIdProvider))
{
}

MachineTexturePreview::~MachineTexturePreview() = default;

void MachineTexturePreview::setSnapshot(juce::Image snapshot, juce::Rectangle<int> sourceArea,
                                        juce::Rectangle<int> faceplateBounds)
{
    mSnapshotImage = std::move(snapshot);
    mSourceArea = sourceArea;
    mFaceplateBounds = faceplateBounds;
}

void MachineTexturePreview::paint(juce::Graphics& g)
{
    // An empty source area falls back to 1000 x 620, which also avoids dividing by zero below.
    auto src = mSourceArea;
    if (src.getWidth() <= 0 || src.getHeight() <= 0)
        src = {0, 0, 1000, 620};
    const auto face = mFaceplateBounds.getWidth() > 0 && mFaceplateBounds.getHeight() > 0 ? mFaceplateBounds : src;
    // The smaller ratio keeps the proportions. A 500 x 400 component with a 1000 x 620 source gets
    // min(0.5, 0.645) = 0.5, leaving 90 pixels of background below the picture.
    const float scale = juce::jmin(static_cast<float>(getWidth()) / static_cast<float>(src.getWidth()),
                                   static_cast<float>(getHeight()) / static_cast<float>(src.getHeight()));
    // Written as a negation so that NaN is turned away along with zero.
    if (!(scale > 0.0f))
        return;

    g.fillAll(juce::Colour(settingsBackgroundColour));
    {
        // Transform and clip apply to the texture only; the snapshot and border below use
        // component coordinates.
        juce::Graphics::ScopedSaveState state(g);
        // Moves the source origin to 0, 0 before scaling, so face can be drawn in its own
        // coordinates.
        g.addTransform(juce::AffineTransform::translation(static_cast<float>(-src.getX()), static_cast<float>(-src.getY()))
                           .scaled(scale));
        g.reduceClipRegion(face);
        bool drawn = false;
        if (mTextureCatalogue != nullptr && mTextureIdProvider)
            drawn = FaceTextureRenderer::render(g, face, *mTextureCatalogue, mRendererCache, mTextureIdProvider());
        // If no texture was drawn, the stock image is tiled from the faceplate's corner, and
        // without that image a plain grey fills the face.
        if (!drawn)
        {
            const auto& stock = MachineAssets::backgroundTexture();
            if (MachineAssets::isLoaded() && stock.isValid())
            {
                g.setTiledImageFill(stock, face.getX(), face.getY(), 1.0f);
                g.fillRect(face);
            }
            else
            {
                g.setColour(juce::Colour(0xff3a3a3a));
                g.fillRect(face);
            }
        }
    }
    // Lies over the texture, which shows only where the snapshot is transparent.
    if (mSnapshotImage.isValid())
        g.drawImage(mSnapshotImage,
                    juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(src.getWidth()) * scale,
                                           static_cast<float>(src.getHeight()) * scale),
                    juce::RectanglePlacement::stretchToFit);
    g.setColour(juce::Colour(settingsSurfaceColour));
    g.drawRect(getLocalBounds(), 1);
}
} // namespace ovra::ui
