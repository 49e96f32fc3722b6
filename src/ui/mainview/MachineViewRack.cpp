// The effects rack on the main view: built once and hidden, its callbacks (plug-in editor
// windows, strip solo, undo and redo), and opening it on a target, a slot or one effect.
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "processor/PluginProcessor.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/RackMenusAndPicker.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/PanelServices.h"
#include "ui/mixer/MixerStripRef.h"

namespace ovra::ui::mainview
{
void MachineView::buildEffectsRack()
{
    mRack.view =
        std::make_unique<ovra::ui::EffectsRackComponent>(ovra::ui::mainview::effectsRackServices(mProcessor));
    auto& rack = *mRack.view;
    rack.onOpenPluginEditor = [this](ovra::EffectChainTarget target, int index, long long instanceId)
    {
        if (mPluginViews.hostedEditorWindows != nullptr)
            mPluginViews.hostedEditorWindows->openForKey(ovra::ui::HostedEditorWindowManager::Key::chainEffect(target, index, instanceId),
                                             false, ovra::ui::HostedEditorWindowManager::Opener::rack);
    };
    rack.isPluginEditorOpen = [this](ovra::EffectChainTarget target, int index, long long instanceId)
    {
        return mPluginViews.hostedEditorWindows != nullptr &&
               mPluginViews.hostedEditorWindows->isOpen(ovra::ui::HostedEditorWindowManager::Key::chainEffect(target, index, instanceId));
    };
    rack.onDismissed = [this]
    {
        if (mPluginViews.hostedEditorWindows != nullptr)
            mPluginViews.hostedEditorWindows->closeWindowsOpenedBy(ovra::ui::HostedEditorWindowManager::Opener::rack);
    };
    rack.onToggleSolo = [this](ovra::EffectChainTarget target, int index)
    {
        if (target == ovra::EffectChainTarget::Pad)
            mStripEdits.toggleMixerMuteSolo({ovra::ui::MixerStripRef::Pad, index}, false);
        else if (target == ovra::EffectChainTarget::Group)
            mStripEdits.toggleMixerMuteSolo({ovra::ui::MixerStripRef::Group, index}, false);
    };
    rack.onUndo = [this] { undo(); };
    rack.onRedo = [this] { redo(); };
    mRack.menus =
        std::make_unique<ovra::ui::RackMenusAndPicker>(rack, ovra::ui::mainview::rackMenuServices(mProcessor));
    rack.helpButton().setViewModel(&mHelpMode);
    rack.addComponentListener(this);
    addChildComponent(rack);
}

void MachineView::openEffectsRack(ovra::EffectChainTarget target, int index, int slot)
{
    if (mRack.view == nullptr)
        return;
    closeFullScreenViews(mRack.view.get());
    auto& rack = *mRack.view;
    mProcessor.getEditHistory().endTransaction();
    rack.mTargetKind = target;
    rack.mTargetIndex = index;
    rack.mSelectedSlot = -1;
    rack.viewport().setViewPosition(0, 0);
    layoutFullScreenView(&rack);
    rack.open();
    updateSidePanelVisibility();
    raiseAssignOverlay();
    if (slot >= 0 && rack.slotEffectType(slot) != ovra::noEffectType)
    {
        rack.mSelectedSlot = slot;
        rack.rebuild();
    }
}

void MachineView::openEffectsRackOnEffect(int pad, int64_t instanceId)
{
    openEffectsRack(ovra::EffectChainTarget::Pad, pad, -1);
    if (mRack.view != nullptr)
        mRack.view->revealSlotForInstance(instanceId);
}

void MachineView::openEffectsRackAsItWas()
{
    if (mRack.view == nullptr || mRack.view->isVisible())
        return;
    closeFullScreenViews(mRack.view.get());
    layoutFullScreenView(mRack.view.get());
    mRack.view->open();
    updateSidePanelVisibility();
    raiseAssignOverlay();
}
} // namespace ovra::ui::mainview
