#include "ui/mainview/MachineView.h"

#include "model/Identifiers.h"
#include "platform/SettingsFolder.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/SettingsStore.h"

MachineView::MachineView(ovra::PluginProcessor& processor, juce::File texturesFolder)
    : mProcessor(processor)
{
    if (texturesFolder == juce::File())
        texturesFolder = ovra::platform::settingsFolder().getChildFile(ovra::platform::texturesFolderName);
    mTextures = ovra::appearance::makeTexturesCatalogue(texturesFolder);

    mHeader = std::make_unique<HeaderComponent>();
    mFaceplate = std::make_unique<FaceplateComponent>(processor);
    mFooter = std::make_unique<FooterComponent>();
    addAndMakeVisible(*mHeader);
    addAndMakeVisible(*mFaceplate);
    addAndMakeVisible(*mFooter);

    mFaceplate->backgroundPainter = [this](juce::Graphics& g, juce::Rectangle<int> area)
    {
        if (mTextures == nullptr)
            return false;
        const auto id = mProcessor.getSettingsStore().get(ovra::ids::machineTexture).toString();
        return ovra::FaceTextureRenderer::render(g, area, *mTextures, mTextureCache, id);
    };
    bindLcdLook();

    auto& top = mFaceplate->top();
    top.screenMode().addListener(this);
    mHeader->onSegSongClicked = [&top]
    {
        top.screenMode().toggleMode();
    };
}

MachineView::~MachineView()
{
    mFaceplate->top().screenMode().removeListener(this);
    mFaceplate->backgroundPainter = nullptr;
}

void MachineView::bindLcdLook()
{
    auto& lcd = mFaceplate->top().masterControl().lcd();
    auto& settings = mProcessor.getSettingsStore();
    lcd.setGlareProvider([&settings] { return static_cast<bool>(settings.get(ovra::ids::lcdGlare)); });
    lcd.setInvertProvider([&settings] { return static_cast<bool>(settings.get(ovra::ids::lcdInvert)); });
    lcd.setBackgroundHueProvider(
        [&settings] { return static_cast<float>(static_cast<double>(settings.get(ovra::ids::lcdBgHue))); });
    lcd.setBackgroundSaturationProvider(
        [&settings] { return static_cast<float>(static_cast<double>(settings.get(ovra::ids::lcdBgSat))); });
    lcd.setTextColourProvider(
        [&settings]
        {
            return juce::Colour(
                static_cast<juce::uint32>(settings.get(ovra::ids::lcdTextColor).toString().getHexValue64()));
        });
}

void MachineView::modeChanged(int mode)
{
    mHeader->setSongModeLamps(mode == ScreenModeManager::songMode);
}

void MachineView::setPortraitLayout(bool portrait)
{
    if (portrait == mPortrait)
        return;
    mPortrait = portrait;
    mHeader->setPortraitLayout(portrait);
    mFaceplate->setPortraitLayout(portrait);
    resized();
}

void MachineView::resized()
{
    auto area = getLocalBounds();
    mHeader->setBounds(area.removeFromTop(juce::jmin(headerHeight, area.getHeight())));
    mFooter->setBounds(area.removeFromBottom(juce::jmin(footerHeight, area.getHeight())));
    mFaceplate->setBounds(area);
}

void MachineView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF1E1E1E));
}
