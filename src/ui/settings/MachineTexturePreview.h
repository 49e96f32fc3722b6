#pragma once

#include "ui/kit/FaceTextureRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace ovra::ui
{
namespace appearance
{
class ImageCatalogue;
}

// The appearance page's small picture of the machine: the chosen texture (or the stock body)
// under a snapshot of the machine's chrome, scaled to fit.
class MachineTexturePreview : public juce::Component
{
public:
    MachineTexturePreview(juce::Image snapshot, juce::Rectangle<int> sourceArea, juce::Rectangle<int> faceplateBounds,
                          appearance::ImageCatalogue& textureCatalogue, std::function<juce::String()> textureIdProvider);
    ~MachineTexturePreview() override;

    void setSnapshot(juce::Image snapshot, juce::Rectangle<int> sourceArea, juce::Rectangle<int> faceplateBounds);
    const juce::Image& snapshotImage() const noexcept { return mSnapshotImage; }
    const FaceTextureRenderer::Cache& rendererCache() const noexcept { return mRendererCache; }

    void paint(juce::Graphics& g) override;

private:
    juce::Image mSnapshotImage;
    juce::Rectangle<int> mSourceArea;
    juce::Rectangle<int> mFaceplateBounds;
    appearance::ImageCatalogue* mTextureCatalogue = nullptr;
    std::function<juce::String()> mTextureIdProvider;
    FaceTextureRenderer::Cache mRendererCache;
};
} // namespace ovra::ui
