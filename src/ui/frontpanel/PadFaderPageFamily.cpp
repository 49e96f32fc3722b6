/*
 * Draws the LCD pages of the fader modes and edits the effect chain those modes point at. Most
 * pages first settle which pad to read, because a bank in multi-mode shows its source pad or an
 * instance in place of the selected pad, then pass that pad's mirrored values to functions that
 * build the rows. Effect pages gather a view of the slot, the faders and any open overlay for a
 * painter. Adding or removing an effect closes its overlay, asks the performance manager for the
 * chain and slot, edits through the effects controller and ends with a redraw by the panel.
 */
#include "ui/frontpanel/PadFaderPageFamily.h"

#include "effectcontrol/EffectsController.h"
#include "effects/EffectType.h"
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "model/TreeValues.h"
#include "performance/PerformanceModeManager.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/frontpanel/PanelModels.h"
#include "ui/frontpanel/PanelPadActions.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"
#include "frontpanel/PadPageTexts.h"
#include "frontpanel/PerformanceModeState.h"

namespace ovra::ui
{
namespace
{
using FaderField = ovra::PadMirrorField;
using FaderMode = ovra::frontpanel::PerformanceModeState::Mode;

// Null stands for no pad manager, an invalid pad, a bank without multi-mode data or one whose mode
// is 0, so callers need a single check. The pad is validated before its bank is worked out.
const ovra::BankMultiMode* activeMultiOfPad(const ovra::IPadManager* pads, int pad)
{
    if (pads == nullptr || !ovra::isValidPadNumber(pad))
        return nullptr;
    const auto* multi = pads->bankMultiMode(ovra::bankOfPad(pad));
    return multi != nullptr && multi->getActiveMode() != 0 ? multi : nullptr;
}

// An incomplete set counts as none: one missing instance makes the callers that ask fall back to
// the selected pad.
bool hasAllMultiInstances(const ovra::BankMultiMode& multi)
{
    for (int k = 0; k < ovra::BankMultiMode::numInstances; ++k)
        if (multi.instance(k) == nullptr)
            return false;
    return true;
}
} // namespace

using frontpanel::Page;

PadFaderPageFamily::PadFaderPageFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                                       Panel panel)
    : mPages(pages)
    , mLcd(lcd)
    , mModels(models)
    , mPanel(std::move(panel))
{
}

ovra::PadParameters* PadFaderPageFamily::instanceViewParameters(bool& isInstance) const
{
    // The flag is cleared before the early returns, so it is defined even when the result is null.
    isInstance = false;
    if (mModels.padManager == nullptr)
        return nullptr;
    const int pad = mModels.padManager->getSelectedPad();
    if (!ovra::isValidPadNumber(pad))
        return nullptr;
    if (auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
        multi != nullptr && multi->getActiveMode() != 0 && hasAllMultiInstances(*multi))
    {
        isInstance = true;
        // Instances are indexed by the pad's place in its bank, so pad 10 shows instance 2.
        return multi->instance(pad % 8);
    }
    return &mModels.padManager->padParameters(pad);
}

// Gives the source pad of a bank in multi-mode, else the selected pad. The selected pad is
// returned unchecked, and -1 means no pad manager, so the result must be validated before it is
// used to fetch parameters. With requireInstances set, a bank lacking an instance is treated as an
// ordinary one.
int PadFaderPageFamily::sourceViewPad(bool requireInstances) const
{
    if (mModels.padManager == nullptr)
        return -1;
    const int pad = mModels.padManager->getSelectedPad();
    if (const auto* multi = activeMultiOfPad(mModels.padManager, pad);
        multi != nullptr && (!requireInstances || hasAllMultiInstances(*multi)))
        return multi->getSourcePadNumber();
    return pad;
}

//==============================================================================
void PadFaderPageFamily::drawFaderColumn(int fader, int position)
{
    // The position is turned into a level once, and each row then draws its own part of the bar in
    // eighths of a cell.
    const int level = ovra::frontpanel::faderBarLevel(position);
    for (int row = 0; row < LCDDisplayComponent::rows; ++row)
        mLcd.display().setBarCell(ovra::frontpanel::faderColumn(fader), row,
                                  ovra::frontpanel::faderBarEighths(level, row));
}

void PadFaderPageFamily::drawFaderBarsPage(int mode)
{
    // The text rows go first and the bars are drawn over them; the other way round the rows could
    // overwrite the bars. Without a performance manager the bars stand at position 0.
    mLcd.writeRows(ovra::frontpanel::faderBarsPageRows(mode));
    for (int fader = 0; fader < 8; ++fader)
        drawFaderColumn(fader, mModels.performance != nullptr ? mModels.performance->faderPosition(fader) : 0);
}

void PadFaderPageFamily::drawStartEndPage()
{
    if (mModels.padManager == nullptr)
        return;
    bool isInstance = false;
    const auto* parameters = instanceViewParameters(isInstance);
    const int pad = mModels.padManager->getSelectedPad();
    // An invalid selection still gets a page, read from the nearest pad in 0 to 31: 40 would read
    // pad 31.
    if (parameters == nullptr)
        parameters = &mModels.padManager->padParameters(juce::jlimit(0, 31, pad));
    ovra::frontpanel::StartEndValues values;
    values.padLabel = ovra::frontpanel::padLabel(pad);
    values.instance = isInstance;
    const auto id = PanelPadActions::sampleIdText(mModels.padManager, pad);
    // Without a sample id or a cached buffer the length keeps its default and the page is still
    // drawn.
    if (id.isNotEmpty() && mModels.sampleCache != nullptr)
        if (const auto* buffer = mModels.sampleCache->getBuffer(id))
            values.length = buffer->getNumSamples();
    const auto& mirror = parameters->mirror();
    values.start = mirror.getFloat(FaderField::startPoint);
    values.end = mirror.getFloat(FaderField::endPoint);
    values.loop = mirror.getFloat(FaderField::loopPoint);
    mLcd.writeRows(ovra::frontpanel::startEndPageRows(values));
}

void PadFaderPageFamily::drawEnvelopePage()
{
    if (mModels.padManager == nullptr)
        return;
    const int pad = sourceViewPad(true);
    // An unusable pad blanks the LCD and stops its blinking, so the values of an earlier page do
    // not stay on show.
    if (mModels.padManager->getSelectedPad() >= ovra::numPads || !ovra::isValidPadNumber(pad))
    {
        mLcd.display().clear();
        mLcd.display().setBlinking(false);
        return;
    }
    const auto& mirror = mModels.padManager->padParameters(pad).mirror();
    // The four values are positional, with sustain ahead of decay. All are integers, so a swapped
    // pair would still compile and show under the wrong names.
    mLcd.writeRows(ovra::frontpanel::envelopePageRows(
        ovra::frontpanel::padLabel(pad),
        {mirror.getInt(FaderField::attackTime), mirror.getInt(FaderField::sustainLevel),
         mirror.getInt(FaderField::decayTime), mirror.getInt(FaderField::releaseTime)}));
}

void PadFaderPageFamily::drawFilterPage()
{
    if (mModels.padManager == nullptr || mModels.performance == nullptr)
        return;
    const int selected = mModels.padManager->getSelectedPad();
    const int pad = sourceViewPad(true);
    // Unlike on the envelope page, an invalid pad leaves the LCD as it is.
    if (!ovra::isValidPadNumber(selected) || !ovra::isValidPadNumber(pad))
        return;
    const auto& mirror = mModels.padManager->padParameters(pad).mirror();
    ovra::frontpanel::FilterPageValues values;
    // The values of all three filters are filled in whichever sub-page is shown, and the row
    // builder chooses by subPage.
    values.subPage = mModels.performance->getFilterSubMode();
    values.ssm = {mirror.getFloat(FaderField::filterCutoff), mirror.getFloat(FaderField::filterResonance),
                  mirror.getFloat(FaderField::filterEnvAmount), mirror.getBool(FaderField::ssm2044Bypass)};
    values.channelPreset = mirror.getInt(FaderField::chebyshevPreset);
    values.channelBypass = mirror.getBool(FaderField::chebyshevBypass);
    values.multi = {mirror.getFloat(FaderField::multiFilterCutoff), mirror.getFloat(FaderField::multiFilterResonance),
                    mirror.getInt(FaderField::multiFilterMode), mirror.getBool(FaderField::multiFilterBypass)};
    mLcd.writeRows(ovra::frontpanel::filterPageRows(ovra::frontpanel::padLabel(pad), values));
}

void PadFaderPageFamily::drawMasterFxPage()
{
    drawEffectSlotPage(ovra::EffectChainTarget::Master, 0, "Master FX", false);
}

void PadFaderPageFamily::drawPadFxPage()
{
    if (mModels.padManager == nullptr)
        return drawEffectSlotPage(ovra::EffectChainTarget::Pad, 0, "Pad FX", false);
    const int selected = mModels.padManager->getSelectedPad();
    const int pad = sourceViewPad(true);
    // The multi flag marks a page that shows another pad than the selected one. With source pad 3,
    // selecting pad 5 sets it, while selecting pad 3 itself does not.
    const bool multi = pad != selected;
    drawEffectSlotPage(ovra::EffectChainTarget::Pad, pad, "Pad " + ovra::frontpanel::padLabel(pad) + " FX", multi);
}

//==============================================================================
bool PadFaderPageFamily::effectChainOfMode(ovra::EffectChainTarget& target, int& index) const
{
    // A true result also proves that the performance manager exists; the add and remove methods
    // rely on this when they read its selected slot.
    return mModels.performance != nullptr && mModels.performance->effectChainTargetForMode(target, index);
}

juce::ValueTree PadFaderPageFamily::slotAt(ovra::EffectChainTarget target, int index, int slot) const
{
    if (mModels.effects == nullptr)
        return {};
    return mModels.effects->findSlotAt(target, index, slot);
}

void PadFaderPageFamily::drawEffectSlotPage(ovra::EffectChainTarget target, int targetIndex,
                                            const juce::String& title, bool multi)
{
    EffectSlotView view;
    view.title = title;
    view.multi = multi;
    view.selectedSlot = mModels.performance != nullptr ? mModels.performance->getSelectedEffectSlot() : 0;
    // The browser takes precedence if both overlays are open.
    if (mPages.openPages.isOpen(Page::effectBrowser))
        view.over = EffectSlotView::Over::browser;
    else if (mPages.openPages.isOpen(Page::effectRemovePrompt))
        view.over = EffectSlotView::Over::removePrompt;
    view.browseIndex = mPages.effectBrowser.index();
    // The browser covers the slot, so the slot is not looked up and stays an invalid tree.
    if (view.over != EffectSlotView::Over::browser)
        view.slot = slotAt(target, targetIndex, view.selectedSlot);
    if (mModels.performance != nullptr)
    {
        for (int fader = 0; fader < static_cast<int>(view.faderPositions.size()); ++fader)
            view.faderPositions[static_cast<size_t>(fader)] = mModels.performance->faderPosition(fader);
        view.lastFader = mModels.performance->getLastEffectFader();
    }
    mEffectSlotPainter.paint(mLcd.display(), view);
}

// Selects the current slot again after the chain has changed, held to 0 to 7. Outside the two
// effect modes it does nothing.
void PadFaderPageFamily::finishEffectEdit()
{
    const int mode = mModels.performance != nullptr ? mModels.performance->getMode() : 0;
    if (mModels.performance != nullptr && (mode == FaderMode::masterEffectsMode || mode == FaderMode::padEffectsMode))
        mModels.performance->selectEffectSlot(juce::jlimit(0, 7, mModels.performance->getSelectedEffectSlot()));
}

void PadFaderPageFamily::addBrowsedEffect()
{
    mPages.openPages.close(Page::effectBrowser);
    auto target = ovra::EffectChainTarget::Pad;
    int index = 0;
    const auto& order = ovra::effectMenuOrder();
    const int browsed = mPages.effectBrowser.index();
    // effectChainOfMode fills in target and index, so it has to succeed before either is used. The
    // browsed index is checked at both ends because the menu order is indexed without a check.
    if (mModels.effects != nullptr && effectChainOfMode(target, index) && browsed >= 0 &&
        browsed < static_cast<int>(order.size()))
    {
        const auto id = mModels.effects->addEffect(target, index,
                                                   static_cast<ovra::EffectType>(order[static_cast<size_t>(browsed)]),
                                                   mModels.performance->getSelectedEffectSlot());
        // An id of 0 means no effect was added, so the slot is not selected again. The redraw
        // below happens regardless, since the browser has closed.
        if (id != 0)
            finishEffectEdit();
    }
    mPanel.refreshLcd();
}

void PadFaderPageFamily::removeSelectedEffect()
{
    mPages.openPages.close(Page::effectRemovePrompt);
    // The faders are unlocked before the checks below, so they come free even when there is no
    // effect to remove.
    if (mModels.performance != nullptr)
        mModels.performance->setFaderInputLocked(false);
    auto target = ovra::EffectChainTarget::Pad;
    int index = 0;
    if (mModels.effects != nullptr && effectChainOfMode(target, index))
    {
        const auto slot = slotAt(target, index, mModels.performance->getSelectedEffectSlot());
        // The effect is removed by the instance id stored in its slot, not by slot number. An
        // empty slot removes nothing.
        if (slot.isValid())
            mModels.effects->removeEffect(target, index,
                                          ovra::toInt64Saturating(slot.getProperty(ovra::ids::effectInstanceId)));
    }
    finishEffectEdit();
    mPanel.refreshLcd();
}
} // namespace ovra::ui
