#pragma once

#include "model/EffectChainTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace ovra
{
class EffectsController;
class HostedEffect;
} // namespace ovra

namespace ovra::ui
{
// The menus a faceplate's choice controls open: the sidechain source of an effect that has a
// sidechain input, the value of the enumerated parameter a built-in faceplate shows as a choice,
// and the plug-in parameter a hosted faceplate's knob controls. Each choice is one undoable edit
// of the effects controller.
//
// A menu keeps the chain and the effect's instance id of the moment it opened and applies only
// to that effect, and only while it is still in that chain: when the rack has moved to another
// pad or the chain changed meanwhile, the choice edits nothing else. Answers that arrive after
// this object has gone do nothing. Message thread only.
class FaceplateChoiceMenus
{
public:
    explicit FaceplateChoiceMenus(EffectsController& effects, juce::LookAndFeel* menuLook = nullptr);
    ~FaceplateChoiceMenus();

    FaceplateChoiceMenus(const FaceplateChoiceMenus&) = delete;
    FaceplateChoiceMenus& operator=(const FaceplateChoiceMenus&) = delete;

    // The text of a sidechain source item: 0..31 a pad, 32..63 group 1..32 ("Pad A1",
    // "Group 1" unless the owner names them otherwise).
    std::function<juce::String(int source)> sourceLabel;

    // "None", then the submenus "Pad" (ids 2..33) and "Group" (34..65), the current source
    // ticked. `onApplied` runs after a choice was written (the faceplate repaints).
    void showSidechainMenu(EffectChainTarget target, int index, int64_t instanceId, juce::Rectangle<int> screenArea,
                           std::function<void()> onApplied = {});
    // The choices of the parameter `key`, the current one ticked; `onApplied` receives the chosen
    // choice's text (what the faceplate's chip then shows).
    void showEnumMenu(EffectChainTarget target, int index, int64_t instanceId, const juce::String& key,
                      juce::Rectangle<int> screenArea, std::function<void(const juce::String&)> onApplied = {});
    // The plug-in's parameters (in submenus of 40 past 40), the knob's own ticked; a parameter
    // that another knob shows moves to this knob's old one.
    void showHostedKnobParamMenu(EffectChainTarget target, int index, int64_t instanceId, int knob,
                                 juce::Rectangle<int> screenArea);

    // The menus as they would open, with the callback that applies an item id (empty menu and
    // callback when the menu would not open). For the show functions above and their tests.
    juce::PopupMenu sidechainMenu(EffectChainTarget target, int index, int64_t instanceId,
                                  std::function<void(int)>& result, std::function<void()> onApplied = {});
    juce::PopupMenu enumMenu(EffectChainTarget target, int index, int64_t instanceId, const juce::String& key,
                             std::function<void(int)>& result, std::function<void(const juce::String&)> onApplied = {});
    juce::PopupMenu hostedKnobParamMenu(EffectChainTarget target, int index, int64_t instanceId, int knob,
                                        std::function<void(int)>& result);

    static constexpr int paramsPerSubmenu = 40;

private:
    juce::ValueTree liveSlot(EffectChainTarget target, int index, int64_t instanceId) const;
    HostedEffect* loadedHostedEffect(EffectChainTarget target, int index, int64_t instanceId) const;
    void show(juce::PopupMenu menu, juce::Rectangle<int> screenArea, std::function<void(int)> result);

    EffectsController& mEffects;
    juce::LookAndFeel* mMenuLook = nullptr;
    JUCE_DECLARE_WEAK_REFERENCEABLE(FaceplateChoiceMenus)
};
} // namespace ovra::ui
