#include "ui/frontpanel/MainMenusComponent.h"

#include "ui/face/MachineAssets.h"
#include "ui/face/MachinePalette.h"

namespace
{
const char* const menuNames[4] = {"Setup", "Disk", "MIDI", "Sample"};
const char* const menuIds[4] = {"button-setup", "button-disk", "button-midi", "button-sample"};
} // namespace

MainMenusComponent::MainMenusComponent()
{
    for (int i = 0; i < 4; ++i)
    {
        auto& key = mMenuKeys[static_cast<size_t>(i)];
        key = std::make_unique<LedButtonComponent>(ButtonType::Standard);
        key->button.setComponentID(menuIds[i]);
        const auto menu = static_cast<MenuNavigationManager::MenuId>(i + 1);
        key->onClick = [this, menu]
        {
            if (mNavigation != nullptr)
                mNavigation->openMenu(menu); // the open menu's own key closes it
        };
        addAndMakeVisible(*key);
    }
    mSampleGain = std::make_unique<KnobComponent>();
    mSampleGain->setComponentID("knob-sample-gain");
    mSampleGain->onValueChange = [this]
    {
        if (onSampleGainChanged)
            onSampleGainChanged(static_cast<float>(static_cast<int>(mSampleGain->getValue())) / 64.0f);
    };
    addAndMakeVisible(*mSampleGain);
}

MainMenusComponent::~MainMenusComponent()
{
    setMenuNavigationManager(nullptr);
}

void MainMenusComponent::setMenuNavigationManager(MenuNavigationManager* navigation)
{
    if (mNavigation != nullptr)
        mNavigation->removeListener(this);
    mNavigation = navigation;
    if (mNavigation != nullptr)
    {
        mNavigation->addListener(this);
        menuChanged(mNavigation->getCurrentMenu());
    }
}

void MainMenusComponent::menuChanged(MenuNavigationManager::MenuId menu)
{
    for (int i = 0; i < 4; ++i)
        mMenuKeys[static_cast<size_t>(i)]->led->setLit(static_cast<int>(menu) == i + 1);
}

void MainMenusComponent::setPortraitLayout(bool portrait)
{
    mPortrait = portrait;
    resized();
}

void MainMenusComponent::setLabelScale(bool large)
{
    mLargeLabels = large;
    resized();
    repaint();
}

void MainMenusComponent::resized()
{
    auto area = getLocalBounds().reduced(12, 10);
    auto knobArea = area.removeFromRight(juce::jmin(area.getWidth(), 110));
    mSampleGain->setBounds(knobArea.withSizeKeepingCentre(juce::jmin(64, knobArea.getWidth()),
                                                          juce::jmin(64, knobArea.getHeight())));
    const int cell = area.getWidth() / 4;
    const int h = juce::jmin(area.getHeight() - 20, 60);
    for (int i = 0; i < 4; ++i)
        mMenuKeys[static_cast<size_t>(i)]->setBounds(area.getX() + i * cell + (cell - 44) / 2,
                                                     area.getY() + (area.getHeight() - h) / 2 - 8, 44, h);
}

void MainMenusComponent::paint(juce::Graphics& g)
{
    g.setColour(ovra::palette::text);
    g.setFont(ovra::MachineAssets::regularFont(mLargeLabels ? 18.4f : 14.72f));
    for (int i = 0; i < 4; ++i)
    {
        const auto key = mMenuKeys[static_cast<size_t>(i)]->getBounds();
        g.drawText(menuNames[i], key.withSizeKeepingCentre(90, 20).withY(key.getBottom() + 2),
                   juce::Justification::centred, false);
    }
    const auto knob = mSampleGain->getBounds();
    g.drawText("Sample Gain", knob.withSizeKeepingCentre(110, 20).withY(knob.getBottom() + 2),
               juce::Justification::centred, false);
}
