#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ovra::ui
{
// The menus the effects rack opens on a plain click of a preset chip or button, or of a
// faceplate's sidechain, choice or knob display, and the names the preset chips show. Each takes
// the rack's chain, slot and effect at the click. Message thread only.
class RackMenus
{
public:
    virtual ~RackMenus() = default;

    virtual void showPresetMenuForSlot(int slot) = 0;
    virtual void showChainPresetMenu() = 0;
    // The name of the preset the slot or the shown chain holds as it was loaded, empty when none
    // (or when it was edited since): the preset chips show it in place of their placeholder.
    virtual juce::String loadedSlotPresetName(int slot) const = 0;
    virtual juce::String loadedChainPresetName() const = 0;
    virtual void showFaceplateSidechainMenu(int slot, juce::Rectangle<int> screenArea) = 0;
    virtual void showFaceplateEnumMenu(int slot, juce::Rectangle<int> screenArea) = 0;
    virtual void showHostedKnobParamMenu(int slot, int knob, juce::Rectangle<int> screenArea) = 0;
};
} // namespace ovra::ui
