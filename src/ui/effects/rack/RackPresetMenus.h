#pragma once

#include "model/EffectChainTarget.h"
#include "ui/effects/rack/RackPresetDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

namespace ovra
{
class EffectsController;
} // namespace ovra

namespace ovra::ui
{
// The presets the program carries.
struct FactoryParam
{
    const char* key;
    float value;
};

struct FactoryEffectPreset
{
    const char* name;
    int effectType;
    float wetDry;
    std::vector<FactoryParam> params;
};

struct FactoryChainSlot
{
    int effectType;
    float wetDry;
    std::vector<FactoryParam> params;
};

struct FactoryChainPreset
{
    const char* name;
    std::vector<FactoryChainSlot> slots;
};

// Built once, on first use, in menu order.
const std::vector<FactoryEffectPreset>& factoryEffectPresets();
const std::vector<FactoryChainPreset>& factoryChainPresets();
// The trees in the shape of a stored user preset ("effectPreset", "chainPreset").
juce::ValueTree factoryEffectPresetTree(const FactoryEffectPreset& preset);
juce::ValueTree factoryChainPresetTree(const FactoryChainPreset& preset);

// The rack's two preset menus: a slot's effect presets and the shown chain's chain presets.
// Each applies a factory or user preset, saves the current settings under a name (asking before
// it overwrites) and deletes a user preset (asking first). Applying is one undoable edit of the
// effects controller; saving and deleting are not undoable, and a write the store could not make
// shows the "Preset not saved" box naming the file and changes nothing.
//
// A menu keeps the chain, the slot's instance id and type of the moment it opened: when the
// chain changes meanwhile, its actions address that instance and the controller finds nothing.
// Answers that arrive after this object has gone do nothing. Message thread only.
class RackPresetMenus
{
public:
    // The boxes of the menus (name prompts, questions) come up in `boxOwner`'s window.
    RackPresetMenus(EffectsController& effects, juce::Component& boxOwner,
                    juce::LookAndFeel* menuLook = nullptr);
    ~RackPresetMenus();

    RackPresetMenus(const RackPresetMenus&) = delete;
    RackPresetMenus& operator=(const RackPresetMenus&) = delete;

    // The preset menu of one slot's effect, shown at `attachTo` (the slot's preset chip or
    // button). Nothing for an empty slot (id or type 0).
    void showEffectPresetMenu(EffectChainTarget target, int index, int64_t instanceId, int effectType,
                              juce::Component& attachTo);
    // The chain preset menu of one chain, shown at a screen rectangle (the header's chip).
    // The menu stays inside `window` (screen pixels; empty: wherever the framework puts it).
    void showChainPresetMenu(EffectChainTarget target, int index, juce::Rectangle<int> screenArea,
                             juce::Rectangle<int> window = {});

    RackPresetDialogs& dialogs() noexcept { return mDialogs; }

    // The name of the preset last applied (or saved) through these menus to that slot or chain,
    // while what the slot or chain holds is still what the preset made of it; empty once it was
    // edited since (an undo back to the preset's state shows the name again).
    juce::String loadedEffectPresetName(EffectChainTarget target, int index, int64_t instanceId) const;
    juce::String loadedChainPresetName(EffectChainTarget target, int index) const;
    // After a name was remembered (a preset applied or saved); may stay empty.
    std::function<void()> onLoadedChanged;

private:
    struct LoadedPreset
    {
        EffectChainTarget target;
        int index;
        int64_t instanceId; // 0 for a chain preset
        juce::String name;
        juce::ValueTree holds; // the slot or chain as the preset left it
    };
    void remember(EffectChainTarget target, int index, int64_t instanceId, const juce::String& name);
    const LoadedPreset* findLoaded(EffectChainTarget target, int index, int64_t instanceId) const;

    juce::PopupMenu effectPresetMenu(EffectChainTarget target, int index, int64_t instanceId, int effectType,
                                     std::function<void(int)>& result);
    juce::PopupMenu chainPresetMenu(EffectChainTarget target, int index, std::function<void(int)>& result);
    void saveEffectPresetAs(EffectChainTarget target, int index, int64_t instanceId, int effectType);
    void saveChainPresetAs(EffectChainTarget target, int index);
    void written(bool ok);

    EffectsController& mEffects;
    juce::LookAndFeel* mMenuLook = nullptr;
    RackPresetDialogs mDialogs;
    std::vector<LoadedPreset> mLoaded;
    JUCE_DECLARE_WEAK_REFERENCEABLE(RackPresetMenus)
};
} // namespace ovra::ui
