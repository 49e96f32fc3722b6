// The effects rack on the main view: built once and hidden, its callbacks (plug-in editor
// windows, strip solo, undo and redo), and opening it on a target, a slot or one effect.
#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "model/EditHistory.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "processor/PluginProcessor.h"
#include "project/ProjectDocument.h"
#include "ui/effects/HostedEditorWindowManager.h"
#include "ui/effects/rack/EffectsRackComponent.h"
#include "ui/effects/rack/RackMenusAndPicker.h"
#include "ui/mainview/MachineView.h"
#include "ui/mainview/PanelServices.h"
#include "ui/mixer/MixerStripRef.h"

namespace ovra::ui::mainview
{
namespace
{
// The rack's chain as the project keeps it: "master", "group.<n>" or "pad.<n>".
juce::String rackTargetText(ovra::EffectChainTarget kind, int index)
{
    switch (kind)
    {
        case ovra::EffectChainTarget::Pad:
            return "pad." + juce::String(index);
        case ovra::EffectChainTarget::Group:
            return "group." + juce::String(index);
        case ovra::EffectChainTarget::Master:
            // Master breaks out to the return below the switch, so its index is dropped: the text
            // is "master" whatever index comes with it.
            break;
    }
    return "master";
}

// The chain a kept text names; false for a text that names none (the rack then stays as it is).
bool rackTargetOfText(const juce::String& text, ovra::EffectChainTarget& kind, int& index)
{
    // The number is what follows the first dot: "pad.12" gives "12", while "master" has no dot,
    // gives an empty string and is not numbered. The digit test refuses "pad.1.2", and the length
    // limit keeps the text to two digits before it is read as an integer.
    const auto number = text.fromFirstOccurrenceOf(".", false, false);
    const bool numbered = number.isNotEmpty() && number.containsOnly("0123456789") && number.length() <= 2;
    if (text == "master")
    {
        kind = ovra::EffectChainTarget::Master;
        index = 0;
        return true;
    }
    // kind and index are written only once a text has matched, so a refused text leaves the
    // caller's values as they were.
    if (text.startsWith("pad.") && numbered && ovra::isValidPadNumber(number.getIntValue()))
    {
        kind = ovra::EffectChainTarget::Pad;
        index = number.getIntValue();
        return true;
    }
    // Groups run from 1 to 32: "group.32" is taken, "group.0" and "group.33" are refused.
    if (text.startsWith("group.") && numbered && number.getIntValue() >= 1 && number.getIntValue() <= 32)
    {
        kind = ovra::EffectChainTarget::Group;
        index = number.getIntValue();
        return true;
    }
    return false;
}
} // namespace

// The chain the rack showed last is the project's: it comes back with the project, in a new
// editor and after the host reopens its session. Keeping it is no edit.
void MachineView::rememberRackTarget(ovra::EffectChainTarget kind, int index)
{
    auto metadata = mProcessor.getProjectState().getChildWithName(ovra::ids::metadata);
    const auto text = rackTargetText(kind, index);
    // A missing property reads as empty text, which equals no target text, so the first chain
    // shown is written. Showing the same chain again writes nothing.
    if (!metadata.isValid() || metadata.getProperty(ovra::ids::rackTarget).toString() == text)
        return;
    auto& document = mProcessor.getProjectDocument();
    document.beginQuietChange();
    // The null undo manager keeps the write out of the undo steps, and the quiet change around it
    // must be ended on every path once begun.
    metadata.setProperty(ovra::ids::rackTarget, text, nullptr);
    document.endQuietChange();
}

// Sets only the rack's fields and redraws nothing, so it belongs before the rack's open(). A
// project without metadata gives an empty text, which names no chain.
void MachineView::takeRememberedRackTarget()
{
    const auto metadata = mProcessor.getProjectState().getChildWithName(ovra::ids::metadata);
    auto kind = ovra::EffectChainTarget::Master;
    int index = 0;
    if (mRack.view == nullptr || !rackTargetOfText(metadata.getProperty(ovra::ids::rackTarget).toString(), kind, index))
        return;
    // When the rack already stands on the kept chain its selected slot survives. A different chain
    // clears it below, since a slot number means nothing across chains.
    if (mRack.view->mTargetKind == kind && mRack.view->mTargetIndex == index)
        return;
    mRack.view->mTargetKind = kind;
    mRack.view->mTargetIndex = index;
    mRack.view->mSelectedSlot = -1;
}

void MachineView::buildEffectsRack()
{
    mRack.view =
        std::make_unique<ovra::ui::EffectsRackComponent>(ovra::ui::mainview::effectsRackServices(mProcessor));
    auto& rack = *mRack.view;
    rack.onOpenPluginEditor = [this](ovra::EffectChainTarget target, int index, long long instanceId)
    {
        // The window manager is looked up at each call rather than captured, and may be null. The
        // opener tag given here is what lets onDismissed find the rack's own windows.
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
        // Only windows tagged with the rack as opener are closed; those opened from elsewhere
        // stay.
        if (mPluginViews.hostedEditorWindows != nullptr)
            mPluginViews.hostedEditorWindows->closeWindowsOpenedBy(ovra::ui::HostedEditorWindowManager::Opener::rack);
    };
    rack.onToggleSolo = [this](ovra::EffectChainTarget target, int index)
    {
        // Pad and group chains have a mixer strip to solo; for the master the call does nothing.
        if (target == ovra::EffectChainTarget::Pad)
            mStripEdits.toggleMixerMuteSolo({ovra::ui::MixerStripRef::Pad, index}, false);
        else if (target == ovra::EffectChainTarget::Group)
            mStripEdits.toggleMixerMuteSolo({ovra::ui::MixerStripRef::Group, index}, false);
    };
    rack.onTargetShown = [this](ovra::EffectChainTarget kind, int index) { rememberRackTarget(kind, index); };
    rack.onUndo = [this] { undo(); };
    rack.onRedo = [this] { redo(); };
    mRack.menus =
        std::make_unique<ovra::ui::RackMenusAndPicker>(rack, ovra::ui::mainview::rackMenuServices(mProcessor));
    rack.helpButton().setViewModel(&mHelpMode);
    rack.addComponentListener(this);
    // Added as a child without being made visible; the open methods below show it.
    addChildComponent(rack);
}

void MachineView::openEffectsRack(ovra::EffectChainTarget target, int index, int slot)
{
    if (mRack.view == nullptr)
        return;
    closeFullScreenViews(mRack.view.get());
    auto& rack = *mRack.view;
    // Closes the running undo transaction, so that edits made in the rack do not join a step begun
    // before it opened.
    mProcessor.getEditHistory().endTransaction();
    rack.mTargetKind = target;
    rack.mTargetIndex = index;
    rack.mSelectedSlot = -1;
    rack.viewport().setViewPosition(0, 0);
    layoutFullScreenView(&rack);
    rack.open();
    updateSidePanelVisibility();
    raiseAssignOverlay();
    // The slot is selected only after the rack has opened on its chain, and the rebuild then shows
    // the selection. A slot of -1 or one holding no effect leaves nothing selected.
    if (slot >= 0 && rack.slotEffectType(slot) != ovra::noEffectType)
    {
        rack.mSelectedSlot = slot;
        rack.rebuild();
    }
}

void MachineView::openEffectsRackOnEffect(int pad, int64_t instanceId)
{
    // The effect is known by its instance id and not by its slot, so the rack opens with none
    // selected and then looks the instance up. The null check comes afterwards because
    // openEffectsRack returns silently without a rack.
    openEffectsRack(ovra::EffectChainTarget::Pad, pad, -1);
    if (mRack.view != nullptr)
        mRack.view->revealSlotForInstance(instanceId);
}

// Unlike openEffectsRack, this leaves a visible rack alone and does not reset the scroll position.
// The remembered chain is taken before open(), so that the rack opens on it.
void MachineView::openEffectsRackAsItWas()
{
    if (mRack.view == nullptr || mRack.view->isVisible())
        return;
    takeRememberedRackTarget();
    closeFullScreenViews(mRack.view.get());
    layoutFullScreenView(mRack.view.get());
    mRack.view->open();
    updateSidePanelVisibility();
    raiseAssignOverlay();
}
} // namespace ovra::ui::mainview
