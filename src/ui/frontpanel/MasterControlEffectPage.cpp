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
namespace
{
ovra::EffectChainTarget targetOfKind(int kind)
{
    switch (kind)
    {
        case 1:
            return ovra::EffectChainTarget::Group;
        case 2:
            return ovra::EffectChainTarget::Master;
        default:
            return ovra::EffectChainTarget::Pad;
    }
}
} // namespace

bool MasterControlComponent::effectChainOfMode(int& kind, int& index) const
{
    if (mPerformance == nullptr)
        return false;
    ovra::EffectChainTarget target{};
    if (!mPerformance->effectChainTargetForMode(target, index))
        return false;
    kind = target == ovra::EffectChainTarget::Master ? 2 : (target == ovra::EffectChainTarget::Group ? 1 : 0);
    return true;
}

juce::ValueTree MasterControlComponent::slotAt(int kind, int index, int slot) const
{
    if (mEffects == nullptr)
        return {};
    return mEffects->findSlotAt(targetOfKind(kind), index, slot);
}

void MasterControlComponent::drawEffectSlotPage(int targetKind, int targetIndex, const juce::String& title,
                                                bool multi)
{
    EffectSlotView view;
    view.title = title;
    view.multi = multi;
    view.selectedSlot = mPerformance != nullptr ? mPerformance->getSelectedEffectSlot() : 0;
    if (isPageOpen(Page::effectBrowser))
        view.over = EffectSlotView::Over::browser;
    else if (isPageOpen(Page::effectRemovePrompt))
        view.over = EffectSlotView::Over::removePrompt;
    view.browseIndex = mPages.effectBrowser.index();
    if (view.over != EffectSlotView::Over::browser)
        view.slot = slotAt(targetKind, targetIndex, view.selectedSlot);
    if (mPerformance != nullptr)
    {
        for (int fader = 0; fader < static_cast<int>(view.faderPositions.size()); ++fader)
            view.faderPositions[static_cast<size_t>(fader)] = mPerformance->faderPosition(fader);
        view.lastFader = mPerformance->getLastEffectFader();
    }
    mEffectSlotPainter.paint(*mLcd, view);
}

void MasterControlComponent::finishEffectEdit()
{
    const int mode = faderMode();
    if (mPerformance != nullptr && (mode == FaderMode::masterEffectsMode || mode == FaderMode::padEffectsMode))
        mPerformance->selectEffectSlot(juce::jlimit(0, 7, mPerformance->getSelectedEffectSlot()));
}

void MasterControlComponent::addBrowsedEffect()
{
    closePage(Page::effectBrowser);
    int kind = 0;
    int index = 0;
    const auto& order = ovra::effectMenuOrder();
    if (mEffects != nullptr && effectChainOfMode(kind, index) && mPages.effectBrowser.index() >= 0 &&
        mPages.effectBrowser.index() < static_cast<int>(order.size()))
    {
        const auto id =
            mEffects->addEffect(targetOfKind(kind), index,
                                static_cast<ovra::EffectType>(order[static_cast<size_t>(mPages.effectBrowser.index())]),
                                mPerformance->getSelectedEffectSlot());
        if (id != 0)
            finishEffectEdit();
    }
    refreshLcd();
}

void MasterControlComponent::removeSelectedEffect()
{
    closePage(Page::effectRemovePrompt);
    setPendingPrompt(false);
    int kind = 0;
    int index = 0;
    if (mEffects != nullptr && effectChainOfMode(kind, index))
    {
        const auto slot = slotAt(kind, index, mPerformance->getSelectedEffectSlot());
        if (slot.isValid())
            mEffects->removeEffect(targetOfKind(kind), index,
                                   ovra::toInt64Saturating(slot.getProperty(ovra::ids::effectInstanceId)));
    }
    finishEffectEdit();
    refreshLcd();
}
} // namespace ovra::ui
