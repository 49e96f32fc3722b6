#pragma once

#include "ui/face/KnobComponent.h"
#include "ui/face/LedButtonComponent.h"

#include "frontpanel/MenuNavigationManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The menu row of the upper face in a first, minimal form: the four menu keys (Setup, Disk, MIDI,
// Sample) with their lamps, which open and close the menus of the navigation manager, and the
// sample gain knob. The menus' pages build on it. Message thread only.
class MainMenusComponent : public juce::Component, public MenuNavigationManager::Listener
{
public:
    MainMenusComponent();
    ~MainMenusComponent() override;

    void setMenuNavigationManager(MenuNavigationManager* navigation);
    void setPortraitLayout(bool portrait);
    void setLabelScale(bool large);

    // Called with the knob value truncated and divided by 64 whenever the knob changes.
    std::function<void(float)> onSampleGainChanged;

    LedButtonComponent& menuKey(int index) noexcept { return *mMenuKeys[static_cast<size_t>(index)]; }
    KnobComponent& sampleGainKnob() noexcept { return *mSampleGain; }

    void menuChanged(MenuNavigationManager::MenuId menu) override;
    void highlightChanged(MenuNavigationManager::MenuId, int) override {}
    void submenuSelected(MenuNavigationManager::MenuId, int) override {}

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    std::array<std::unique_ptr<LedButtonComponent>, 4> mMenuKeys;
    std::unique_ptr<KnobComponent> mSampleGain;
    MenuNavigationManager* mNavigation = nullptr;
    bool mPortrait = false;
    bool mLargeLabels = false;
};
