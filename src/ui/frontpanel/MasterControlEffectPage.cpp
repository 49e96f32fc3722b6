// The effect slot page of the master FX and per-pad FX modes: one slot of the chain with its
// effect, parameters, sidechain source and wet/dry mix; the add-effect browser of an empty slot
// and the remove prompt of an occupied one.
#include "ui/frontpanel/MasterControlComponent.h"

#include "effects/Effect.h"
#include "effects/EffectFactory.h"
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

ovra::frontpanel::EffectParameterText textOf(const ovra::EffectParamDescriptor& descriptor)
{
    return {descriptor.name, descriptor.minValue, descriptor.maxValue, descriptor.unit, descriptor.choices};
}

juce::String slotEffectName(const juce::ValueTree& slot)
{
    const auto typeText = slot.getProperty(ovra::ids::effectType).toString();
    const int type = ovra::effectTypeFromId(typeText);
    if (type != ovra::noEffectType)
        return ovra::effectDisplayName(type);
    return typeText.isNotEmpty() ? typeText : juce::String("?");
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

void MasterControlComponent::refreshScratchEffect(const juce::ValueTree& slot, int type)
{
    if (type != mScratchEffectType)
    {
        mScratchEffect.reset();
        mScratchEffect =
            type > ovra::noEffectType ? ovra::createEffect(static_cast<ovra::EffectType>(type)) : nullptr;
        mScratchParams.clear();
        if (mScratchEffect != nullptr)
            mScratchParams = mScratchEffect->getParameterTable();
        mScratchEffectType = type;
    }
    if (mScratchEffect != nullptr)
        mScratchEffect->loadState(slot);
}

void MasterControlComponent::drawEffectSlotPage(int targetKind, int targetIndex, const juce::String& title,
                                                bool multi)
{
    mLcd->clear();
    mLcd->setBlinking(false);
    const int selectedSlot = mPerformance != nullptr ? mPerformance->getSelectedEffectSlot() : 0;
    mLcd->setLine(0, title + (multi ? "*" : "") + "  Slot " + juce::String(selectedSlot + 1) + "/8", 0);

    if (isPageOpen(Page::effectBrowser))
    {
        const auto& order = ovra::effectMenuOrder();
        const int at = juce::jlimit(0, static_cast<int>(order.size()) - 1, mPages.effectBrowser.index());
        mLcd->setLine(1, "Add effect:", 0);
        mLcd->setLine(2,
                      juce::String::charToString(0x25C0) + " " +
                          ovra::effectDisplayName(order[static_cast<size_t>(at)]) + " " +
                          juce::String::charToString(0x25B6),
                      1);
        mLcd->setLine(3, "Enter=add  7=No", 0);
        return;
    }
    const auto slot = slotAt(targetKind, targetIndex, selectedSlot);
    if (isPageOpen(Page::effectRemovePrompt))
    {
        mLcd->setLine(1, "Remove effect?", 0);
        mLcd->setLine(2,
                      juce::String::charToString(0x25B6) + " " +
                          (slot.isValid() ? slotEffectName(slot) : juce::String("(empty)")),
                      1);
        mLcd->setLine(3, "Enter=yes  7=No", 0);
        return;
    }
    if (!slot.isValid())
    {
        mLcd->setLine(1, "-- empty --", 0);
        mLcd->setLine(2, "Enter = add fx", 0);
        mLcd->setLine(3, "or use FX rack", 0);
        return;
    }

    drawEffectParameterRows(slot);
}

int MasterControlComponent::effectFaderPosition(int fader) const
{
    return mPerformance != nullptr && fader >= 0 && fader <= 7 ? mPerformance->faderPosition(fader) : 0;
}

void MasterControlComponent::drawEffectParameterRows(const juce::ValueTree& slot)
{
    const int type = ovra::effectTypeFromId(slot.getProperty(ovra::ids::effectType).toString());
    const bool bypass = static_cast<bool>(slot.getProperty(ovra::ids::bypass, false));
    refreshScratchEffect(slot, type);
    mLcd->setLine(1, slotEffectName(slot) + (bypass ? "  (BYP)" : ""), 0);

    const int count = static_cast<int>(mScratchParams.size());
    const bool sidechain = mScratchEffect != nullptr && mScratchEffect->usesSidechain();
    const int selected = mPerformance != nullptr ? mPerformance->getLastEffectFader() : 0;
    const bool sidechainRow = sidechain && (mPerformance != nullptr ? selected == count : count == 0);
    mLcd->setLine(2, effectParameterRow(sidechainRow, count, selected), 0);

    const int s = sidechain ? 1 : 0;
    int wetFader = 0;
    if (sidechainRow)
        wetFader = count + 1;
    else if (count == 1)
        wetFader = 1 + s;
    else if (count >= 2)
        wetFader = count + s;
    double mix = 0.0;
    if (wetFader >= 1 && wetFader <= 7)
        mix = static_cast<double>(effectFaderPosition(wetFader)) / 127.0;
    else
        mix = ovra::readDouble(slot, ovra::ids::wetDry, 1.0);
    mLcd->setLine(3, ovra::frontpanel::wetDryRow(mix), 0);
}

juce::String MasterControlComponent::effectParameterRow(bool sidechainRow, int count, int selected) const
{
    if (sidechainRow)
    {
        const int f = juce::jlimit(0, 127, count > 7 ? 0 : effectFaderPosition(count));
        const int n =
            juce::jlimit(0, 64, static_cast<int>(std::lround(static_cast<float>(f) / 127.0f * 64.0f)));
        return "Sidechain: " + performance::PerformanceModeManager::sidechainSourceLabel(n);
    }
    if (count == 1)
        return ovra::frontpanel::formatEffectParameter(textOf(mScratchParams[0]), effectFaderPosition(0));
    if (count < 2)
        return {};
    juce::StringArray entries;
    for (int i = 0; i < count; ++i)
        entries.add(ovra::frontpanel::effectSummaryEntry(textOf(mScratchParams[static_cast<size_t>(i)]),
                                                         i > 7 ? 0 : effectFaderPosition(i)));
    if (const auto summary = entries.joinIntoString("  "); summary.length() <= 20)
        return summary;
    int k = juce::jlimit(0, count - 1, selected < 0 ? 0 : selected);
    if (mScratchEffect != nullptr && !mScratchEffect->isParameterEnabled(k))
    {
        k = 0;
        for (int i = 0; i < count; ++i)
            if (mScratchEffect->isParameterEnabled(i))
            {
                k = i;
                break;
            }
    }
    return ovra::frontpanel::formatEffectParameter(textOf(mScratchParams[static_cast<size_t>(k)]),
                                                   k > 7 ? 0 : effectFaderPosition(k));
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
