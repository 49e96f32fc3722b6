#pragma once

#include "ui/face/FaceTextureRenderer.h"
#include "ui/face/FaceplateComponent.h"
#include "ui/face/FooterComponent.h"
#include "ui/face/HeaderComponent.h"
#include "ui/face/ImageCatalogue.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ovra
{
class PluginProcessor;
}

// The main view in a first, minimal form: the header, the faceplate and the footer stacked as one
// machine body, with the faceplate's background painted from the texture chosen in the settings,
// the LCD's look bound to its settings and the header's song lamps following the screen mode.
// The other panels of the screen build on it. Message thread only.
class MachineView : public juce::Component, private ScreenModeManager::Listener
{
public:
    static constexpr int headerHeight = 64;
    static constexpr int footerHeight = 56;

    // The textures catalogue lives in the folder given (the settings folder's textures by
    // default).
    explicit MachineView(ovra::PluginProcessor& processor, juce::File texturesFolder = {});
    ~MachineView() override;

    void setPortraitLayout(bool portrait);
    bool isPortrait() const noexcept { return mPortrait; }

    HeaderComponent& header() noexcept { return *mHeader; }
    FaceplateComponent& faceplate() noexcept { return *mFaceplate; }
    FooterComponent& footer() noexcept { return *mFooter; }
    ovra::appearance::ImageCatalogue* texturesCatalogue() noexcept { return mTextures.get(); }
    const ovra::FaceTextureRenderer::Cache& textureCache() const noexcept { return mTextureCache; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    void bindLcdLook();
    void modeChanged(int mode) override;
    void segmentChanged(int) override {}
    void songChanged(int) override {}
    void tempoChanged(double) override {}

    ovra::PluginProcessor& mProcessor;
    std::unique_ptr<ovra::appearance::ImageCatalogue> mTextures;
    ovra::FaceTextureRenderer::Cache mTextureCache;
    std::unique_ptr<HeaderComponent> mHeader;
    std::unique_ptr<FaceplateComponent> mFaceplate;
    std::unique_ptr<FooterComponent> mFooter;
    bool mPortrait = false;
};
