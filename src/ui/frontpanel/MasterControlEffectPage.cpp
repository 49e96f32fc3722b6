// The effect slot page of the master FX and per-pad FX modes: one slot of the chain with its
// effect, parameters, sidechain source and wet/dry mix; the add-effect browser of an empty slot
// and the remove prompt of an occupied one.
#include "ui/frontpanel/MasterControlComponent.h"

#include "effects/EffectType.h"
#include "effectcontrol/EffectsController.h"
#include "model/EditHistory.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/TreeValues.h"

#include "frontpanel/PadPageTexts.h"

#include <cmath>

namespace ovra::ui
{
// Fails when no performance model is attached, so a caller that gets true may use
// mModels.performance without checking it again, as addBrowsedEffect and removeSelectedEffect do.
bool MasterControlComponent::effectChainOfMode(ovra::EffectChainTarget& target, int& index) const
{
    return mModels.performance != nullptr && mModels.performance->effectChainTargetForMode(target, index);
}

// Without an effects controller the result is an invalid tree, so callers can test isValid()
// instead of checking the controller themselves.
juce::ValueTree MasterControlComponent::slotAt(ovra::EffectChainTarget target, int index, int slot) const
{
    if (mModels.effects == nullptr)
        return {};
    return mModels.effects->findSlotAt(target, index, slot);
}

void MasterControlComponent::drawEffectSlotPage(ovra::EffectChainTarget target, int targetIndex, const juce::String& title,
                                                bool multi)
{
    EffectSlotView view;
    view.title = title;
    view.multi = multi;
    view.selectedSlot = mModels.performance != nullptr ? mModels.performance->getSelectedEffectSlot() : 0;
    // The browser takes precedence should both pages be open, because the view can carry one
    // overlay.
    if (isPageOpen(Page::effectBrowser))
        view.over = EffectSlotView::Over::browser;
    else if (isPageOpen(Page::effectRemovePrompt))
        view.over = EffectSlotView::Over::removePrompt;
    view.browseIndex = mPages.effectBrowser.index();
    // The slot is looked up for the plain page and the remove prompt; under the browser view.slot
    // stays at its default.
    if (view.over != EffectSlotView::Over::browser)
        view.slot = slotAt(target, targetIndex, view.selectedSlot);
    if (mModels.performance != nullptr)
    {
        for (int fader = 0; fader < static_cast<int>(view.faderPositions.size()); ++fader)
            view.faderPositions[static_cast<size_t>(fader)] = mModels.performance->faderPosition(fader);
        view.lastFader = mModels.performance->getLastEffectFader();
    }
    mEffectSlotPainter.paint(*mLcd, view);
}

// Selects the current slot again, held to 0..7, so a stored 9 would become 7. Outside the two FX
// modes the selection is left alone.
void MasterControlComponent::finishEffectEdit()
{
    const int mode = faderMode();
    if (mModels.performance != nullptr && (mode == FaderMode::masterEffectsMode || mode == FaderMode::padEffectsMode))
        mModels.performance->selectEffectSlot(juce::jlimit(0, 7, mModels.performance->getSelectedEffectSlot()));
}

void MasterControlComponent::addBrowsedEffect()
{
    // The browser's index is still read below, so closing the page must leave that index
    // untouched.
    closePage(Page::effectBrowser);
    auto target = ovra::EffectChainTarget::Pad;
    int index = 0;
    // The browse position indexes the menu order, not the effect types: position 0 means the type
    // stored in order[0]. The range check below keeps a position outside the list from reaching
    // this array.
    const auto& order = ovra::effectMenuOrder();
    if (mModels.effects != nullptr && effectChainOfMode(target, index) && mPages.effectBrowser.index() >= 0 &&
        mPages.effectBrowser.index() < static_cast<int>(order.size()))
    {
        const auto id =
            mModels.effects->addEffect(target, index,
                                static_cast<ovra::EffectType>(order[static_cast<size_t>(mPages.effectBrowser.index())]),
                                mModels.performance->getSelectedEffectSlot());
        // An id of 0 means nothing was added, so the slot is not selected again; the page is
        // redrawn either way.
        if (id != 0)
            finishEffectEdit();
    }
    refreshLcd();
}

void MasterControlComponent::removeSelectedEffect()
{
    closePage(Page::effectRemovePrompt);
    // The remove prompt's page and the pending flag are set together when it opens, so both have
    // to be dropped here.
    setPendingPrompt(false);
    auto target = ovra::EffectChainTarget::Pad;
    int index = 0;
    if (mModels.effects != nullptr && effectChainOfMode(target, index))
    {
        const auto slot = slotAt(target, index, mModels.performance->getSelectedEffectSlot());
        // Removal goes by the effect's instance id, read from the slot's tree; an invalid slot has
        // no such id and is passed over.
        if (slot.isValid())
            mModels.effects->removeEffect(target, index,
                                   ovra::toInt64Saturating(slot.getProperty(ovra::ids::effectInstanceId)));
    }
    finishEffectEdit();
    refreshLcd();
}
} // namespace ovra::ui
