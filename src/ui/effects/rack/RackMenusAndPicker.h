#pragma once

#include "ui/effects/rack/EffectsRackServices.h"
#include "ui/effects/rack/FaceplateChoiceMenus.h"
#include "ui/effects/rack/RackPickerSession.h"
#include "ui/effects/rack/RackPresetMenus.h"

#include <memory>

namespace ovra::ui
{
class EffectsRackComponent;

// What the effects rack opens from its hooks: the add-effect picker of an empty slot, the preset
// menus of a slot and of the chain, and the faceplates' choice menus. Each takes the rack's
// chain, slot and effect at the click and keeps them. Lives as long as the rack; message thread.
class RackMenusAndPicker
{
public:
    RackMenusAndPicker(EffectsRackComponent& rack, const RackMenuServices& services);
    ~RackMenusAndPicker();

    RackMenusAndPicker(const RackMenusAndPicker&) = delete;
    RackMenusAndPicker& operator=(const RackMenusAndPicker&) = delete;

    RackPresetMenus& presetMenus() noexcept { return mPresets; }
    FaceplateChoiceMenus& choiceMenus() noexcept { return mChoices; }

private:
    EffectsRackComponent& mRack;
    RackPresetMenus mPresets;
    FaceplateChoiceMenus mChoices;
    std::unique_ptr<RackPickerSession> mPicker;
};
} // namespace ovra::ui
