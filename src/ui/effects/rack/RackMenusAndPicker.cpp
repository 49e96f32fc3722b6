#include "ui/effects/rack/RackMenusAndPicker.h"

#include "effectcontrol/EffectsController.h"
#include "hosting/PluginSettings.h"
#include "ui/effects/EffectFaceplateComponent.h"
#include "ui/effects/EffectPickerComponent.h"
#include "ui/effects/FaceplateSpec.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/FaceplateSpecs.h"
#include "ui/effects/rack/RackLcdChip.h"
#include "ui/effects/rack/RackMenuLookAndFeel.h"

namespace ovra::ui
{
RackMenusAndPicker::RackMenusAndPicker(EffectsRackComponent& rack, const RackMenuServices& services)
    : mRack(rack)
    , mPresets(services.effects, &rack.menuLook())
    , mChoices(services.effects, &rack.menuLook())
{
    mChoices.sourceLabel = [&rack](int source) { return rack.sidechainSourceLabel(source + 2); };

    rack.showPresetMenuForSlot = [this](int slot)
    {
        const auto& row = mRack.row(slot);
        juce::Component* at = row.presetChip != nullptr && row.presetChip->isVisible()
                                  ? static_cast<juce::Component*>(row.presetChip.get())
                                  : row.presetButton.get();
        if (at != nullptr)
            mPresets.showEffectPresetMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot),
                                          mRack.slotEffectType(slot), *at);
    };
    rack.showChainPresetMenu = [this]
    {
        const auto* window = mRack.getTopLevelComponent();
        mPresets.showChainPresetMenu(mRack.mTargetKind, mRack.mTargetIndex,
                                     mRack.localAreaToGlobal(mRack.chainPresetChipBounds()),
                                     window != nullptr ? window->getScreenBounds() : juce::Rectangle<int>());
    };
    rack.loadedSlotPresetName = [this](int slot)
    { return mPresets.loadedEffectPresetName(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot)); };
    rack.loadedChainPresetName = [this]
    { return mPresets.loadedChainPresetName(mRack.mTargetKind, mRack.mTargetIndex); };
    mPresets.onLoadedChanged = [this] { mRack.chainApplied(mRack.mTargetKind, mRack.mTargetIndex); };
    const auto repaintPlate = [this](int slot)
    {
        return [safe = juce::Component::SafePointer<EffectsRackComponent>(&mRack), slot]
        {
            if (safe != nullptr && safe->row(slot).faceplate != nullptr)
                safe->row(slot).faceplate->repaint();
        };
    };
    rack.showFaceplateSidechainMenu = [this, repaintPlate](int slot, juce::Rectangle<int> area)
    {
        mChoices.showSidechainMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot), area,
                                   repaintPlate(slot));
    };
    rack.showFaceplateEnumMenu = [this, repaintPlate](int slot, juce::Rectangle<int> area)
    {
        const auto& plate = mRack.row(slot).faceplate;
        const auto* spec = plate != nullptr ? plate->getSpec() : nullptr;
        if (spec == nullptr || spec->choiceParamKey.isEmpty())
            return;
        const auto repaint = repaintPlate(slot);
        mChoices.showEnumMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot), spec->choiceParamKey,
                              area, [repaint](const juce::String&) { repaint(); });
    };
    rack.showHostedKnobParamMenu = [this](int slot, int knob, juce::Rectangle<int> area)
    {
        mChoices.showHostedKnobParamMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot), knob,
                                         area);
    };

    if (auto* picker = rack.picker())
    {
        RackPickerSession::Services pickerServices{
            services.effects,
            services.plugins,
            [standalone = services.standalone] { return standalone; },
            [this] { return mRack.playingMix().active; },
            [](EffectType type) { return faceplateSpecFor(static_cast<int>(type)) != nullptr; },
            [this](int slot) { mRack.mSelectedSlot = slot; },
            {},
            [this] { return RackPickerSession::Insertion{mRack.mTargetKind, mRack.mTargetIndex, mRack.insertSlot()}; },
            picker->onDismiss};
        mPicker = std::make_unique<RackPickerSession>(*picker, std::move(pickerServices));
    }
}

RackMenusAndPicker::~RackMenusAndPicker()
{
    // The rack outlives these menus: it asks for the loaded names while it rebuilds and paints.
    mRack.loadedSlotPresetName = nullptr;
    mRack.loadedChainPresetName = nullptr;
}
} // namespace ovra::ui
