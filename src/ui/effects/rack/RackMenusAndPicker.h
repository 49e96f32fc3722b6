#pragma once

#include "ui/effects/rack/EffectsRackServices.h"
#include "ui/effects/rack/FaceplateChoiceMenus.h"
#include "ui/effects/rack/RackMenus.h"
#include "ui/effects/rack/RackPickerSession.h"
#include "ui/effects/rack/RackPresetMenus.h"

#include <functional>
#include <memory>

namespace ovra::ui
{
class EffectsRackComponent;

// What the effects rack opens from its chips and plates: the add-effect picker of an empty slot, the preset
// menus of a slot and of the chain, and the faceplates' choice menus. Each takes the rack's
// chain, slot and effect at the click and keeps them. Lives as long as the rack; message thread.
class RackMenusAndPicker final : public RackMenus, private RackPickerSession::Owner
{
public:
    RackMenusAndPicker(EffectsRackComponent& rack, const RackMenuServices& services);
    ~RackMenusAndPicker() override;

    RackMenusAndPicker(const RackMenusAndPicker&) = delete;
    RackMenusAndPicker& operator=(const RackMenusAndPicker&) = delete;

    RackPresetMenus& presetMenus() noexcept { return mPresets; }
    FaceplateChoiceMenus& choiceMenus() noexcept { return mChoices; }

    void showPresetMenuForSlot(int slot) override;
    void showChainPresetMenu() override;
    juce::String loadedSlotPresetName(int slot) const override;
    juce::String loadedChainPresetName() const override;
    void showFaceplateSidechainMenu(int slot, juce::Rectangle<int> screenArea) override;
    void showFaceplateEnumMenu(int slot, juce::Rectangle<int> screenArea) override;
    void showHostedKnobParamMenu(int slot, int knob, juce::Rectangle<int> screenArea) override;

private:
    // The picker, which the rack opens itself.
    bool isStandalone() const override { return mStandalone; }
    bool isMixPlaying() const override;
    bool offersType(EffectType type) const override;
    void effectAdded(int slot) override;
    void pickerClosed(int) override {}
    bool opensPicker() const override { return true; }
    RackPickerSession::Insertion insertion() const override;
    void closePicker() override;

    // Repaints slot's plate when a choice menu it opened has made its choice.
    std::function<void()> repaintPlateLater(int slot) const;

    EffectsRackComponent& mRack;
    const bool mStandalone;
    RackPresetMenus mPresets;
    FaceplateChoiceMenus mChoices;
    std::unique_ptr<RackPickerSession> mPicker;
};
} // namespace ovra::ui
