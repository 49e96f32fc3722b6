/*
 * Connects the rack to its preset menus, its plates' choice menus and the effect picker. The rack
 * calls in through the RackMenus pointer set in the constructor; each menu call reads the rack's
 * current target, and for a slot its instance id, and passes them to mPresets or mChoices. The
 * picker session calls back through the private Owner interface to learn where to insert and what
 * to offer. The rack is held by reference and must outlive this object.
 */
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
    , mStandalone(services.standalone)
    , mPresets(services.effects, rack, &rack.menuLook())
    , mChoices(services.effects, &rack.menuLook())
{
    // The rack numbers the same sources two higher, so the menu's source 0 is labelled as the
    // rack's 2.
    mChoices.sourceLabel = [&rack](int source) { return rack.sidechainSourceLabel(source + 2); };

    // The target is read when the callback fires, so the rack is told about the chain it shows at
    // that moment.
    mPresets.onLoadedChanged = [this] { mRack.chainApplied(mRack.mTargetKind, mRack.mTargetIndex); };
    rack.setMenus(this);

    // A rack without a picker leaves mPicker null; the menus work without it.
    if (auto* picker = rack.picker())
    {
        RackPickerSession::Services pickerServices{services.effects, services.plugins, *this};
        mPicker = std::make_unique<RackPickerSession>(*picker, std::move(pickerServices));
    }
}

RackMenusAndPicker::~RackMenusAndPicker()
{
    // The rack outlives these menus: it asks for the loaded names while it rebuilds and paints.
    mRack.setMenus(nullptr);
}

void RackMenusAndPicker::showPresetMenuForSlot(int slot)
{
    const auto& row = mRack.row(slot);
    // The menu opens at the chip while that is visible, otherwise at the preset button; with
    // neither, nothing opens.
    juce::Component* at = row.presetChip != nullptr && row.presetChip->isVisible()
                              ? static_cast<juce::Component*>(row.presetChip.get())
                              : row.presetButton.get();
    if (at != nullptr)
        mPresets.showEffectPresetMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot),
                                      mRack.slotEffectType(slot), *at);
}

void RackMenusAndPicker::showChainPresetMenu()
{
    const auto* window = mRack.getTopLevelComponent();
    // The chip's bounds are in the rack's coordinates and are converted to screen pixels, the
    // space the window's bounds are in.
    mPresets.showChainPresetMenu(mRack.mTargetKind, mRack.mTargetIndex,
                                 mRack.localAreaToGlobal(mRack.chainPresetChipBounds()),
                                 window != nullptr ? window->getScreenBounds() : juce::Rectangle<int>());
}

juce::String RackMenusAndPicker::loadedSlotPresetName(int slot) const
{
    return mPresets.loadedEffectPresetName(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot));
}

juce::String RackMenusAndPicker::loadedChainPresetName() const
{
    return mPresets.loadedChainPresetName(mRack.mTargetKind, mRack.mTargetIndex);
}

bool RackMenusAndPicker::isMixPlaying() const
{
    return mRack.playingMix().active;
}

bool RackMenusAndPicker::offersType(EffectType type) const
{
    // A type is offered only if it has a drawn plate, so the mono maker, whose lookup gives null,
    // is left out.
    return faceplateSpecFor(static_cast<int>(type)) != nullptr;
}

void RackMenusAndPicker::effectAdded(int slot)
{
    mRack.mSelectedSlot = slot;
}

RackPickerSession::Insertion RackMenusAndPicker::insertion() const
{
    return {mRack.mTargetKind, mRack.mTargetIndex, mRack.insertSlot()};
}

void RackMenusAndPicker::closePicker()
{
    mRack.hidePicker();
}

std::function<void()> RackMenusAndPicker::repaintPlateLater(int slot) const
{
    // The menu answers later, when the rack may be gone or the slot's plate removed. The safe
    // pointer covers the first case and the fresh row lookup the second, so what is repainted is
    // the plate in that slot at that time.
    return [safe = juce::Component::SafePointer<EffectsRackComponent>(&mRack), slot]
    {
        if (safe != nullptr && safe->row(slot).faceplate != nullptr)
            safe->row(slot).faceplate->repaint();
    };
}

void RackMenusAndPicker::showFaceplateSidechainMenu(int slot, juce::Rectangle<int> screenArea)
{
    mChoices.showSidechainMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot), screenArea,
                               repaintPlateLater(slot));
}

void RackMenusAndPicker::showFaceplateEnumMenu(int slot, juce::Rectangle<int> screenArea)
{
    const auto& plate = mRack.row(slot).faceplate;
    const auto* spec = plate != nullptr ? plate->getSpec() : nullptr;
    // Leaves without a menu when the slot has no plate, the plate has no spec, or the spec names
    // no choice parameter.
    if (spec == nullptr || spec->choiceParamKey.isEmpty())
        return;
    const auto repaint = repaintPlateLater(slot);
    // The wrapper drops the chosen text, since repaintPlateLater's callback takes no argument.
    mChoices.showEnumMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot), spec->choiceParamKey,
                          screenArea, [repaint](const juce::String&) { repaint(); });
}

void RackMenusAndPicker::showHostedKnobParamMenu(int slot, int knob, juce::Rectangle<int> screenArea)
{
    mChoices.showHostedKnobParamMenu(mRack.mTargetKind, mRack.mTargetIndex, mRack.slotInstanceId(slot), knob,
                                     screenArea);
}
} // namespace ovra::ui
