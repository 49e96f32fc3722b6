// The pad pages of the fader modes: the fader bars of tune, mix and pan, the START/END/LOOP page
// of truncate with its prompt, the envelope and filter pages, the titles of the effect pages,
// the sampling faders, and what a moved fader or a newly selected pad redraws.
#include "ui/frontpanel/MasterControlComponent.h"

#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "model/PadNumbering.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/PadSampleServices.h"
#include "ui/frontpanel/PadSampleEditContext.h"

#include "frontpanel/LcdTexts.h"
#include "frontpanel/PadPageTexts.h"

#include <cmath>

namespace ovra::ui
{
namespace
{
using Field = ovra::PadMirrorField;

const ovra::BankMultiMode* activeMulti(const ovra::IPadManager* pads, int pad)
{
    if (pads == nullptr || !ovra::isValidPadNumber(pad))
        return nullptr;
    const auto* multi = pads->bankMultiMode(ovra::bankOfPad(pad));
    return multi != nullptr && multi->getActiveMode() != 0 ? multi : nullptr;
}

bool hasAllInstances(const ovra::BankMultiMode& multi)
{
    for (int k = 0; k < ovra::BankMultiMode::numInstances; ++k)
        if (multi.instance(k) == nullptr)
            return false;
    return true;
}
} // namespace

juce::String MasterControlComponent::padLabel(int pad)
{
    return ovra::frontpanel::padLabel(pad);
}

juce::String MasterControlComponent::selectedPadLabel(const ovra::IPadManager* pads)
{
    return pads != nullptr ? padLabel(pads->getSelectedPad()) : juce::String("A1");
}

ovra::PadParameters* MasterControlComponent::instanceViewParameters(bool& isInstance) const
{
    isInstance = false;
    if (mModels.padManager == nullptr)
        return nullptr;
    const int pad = mModels.padManager->getSelectedPad();
    if (!ovra::isValidPadNumber(pad))
        return nullptr;
    if (auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
        multi != nullptr && multi->getActiveMode() != 0 && hasAllInstances(*multi))
    {
        isInstance = true;
        return multi->instance(pad % 8);
    }
    return &mModels.padManager->padParameters(pad);
}

int MasterControlComponent::sourceViewPad(bool requireInstances) const
{
    if (mModels.padManager == nullptr)
        return -1;
    const int pad = mModels.padManager->getSelectedPad();
    if (const auto* multi = activeMulti(mModels.padManager, pad);
        multi != nullptr && (!requireInstances || hasAllInstances(*multi)))
        return multi->getSourcePadNumber();
    return pad;
}

void MasterControlComponent::setPendingPrompt(bool pending)
{
    if (mModels.performance != nullptr)
        mModels.performance->setFaderInputLocked(pending);
}

//==============================================================================
void MasterControlComponent::drawFaderColumn(int fader, int position)
{
    const int level = ovra::frontpanel::faderBarLevel(position);
    for (int row = 0; row < LCDDisplayComponent::rows; ++row)
        mLcd->setBarCell(ovra::frontpanel::faderColumn(fader), row,
                         ovra::frontpanel::faderBarEighths(level, row));
}

void MasterControlComponent::drawFaderBarsPage(int mode)
{
    mLcdWriter.writeRows(ovra::frontpanel::faderBarsPageRows(mode));
    for (int fader = 0; fader < 8; ++fader)
        drawFaderColumn(fader, mModels.performance != nullptr ? mModels.performance->faderPosition(fader) : 0);
}

void MasterControlComponent::drawStartEndPage()
{
    if (mModels.padManager == nullptr)
        return;
    bool isInstance = false;
    const auto* parameters = instanceViewParameters(isInstance);
    const int pad = mModels.padManager->getSelectedPad();
    if (parameters == nullptr)
        parameters = &mModels.padManager->padParameters(juce::jlimit(0, 31, pad));
    ovra::frontpanel::StartEndValues values;
    values.padLabel = padLabel(pad);
    values.instance = isInstance;
    const auto id = padSampleIdText(mModels.padManager, pad);
    if (id.isNotEmpty() && mModels.sampleCache != nullptr)
        if (const auto* buffer = mModels.sampleCache->getBuffer(id))
            values.length = buffer->getNumSamples();
    const auto& mirror = parameters->mirror();
    values.start = mirror.getFloat(Field::startPoint);
    values.end = mirror.getFloat(Field::endPoint);
    values.loop = mirror.getFloat(Field::loopPoint);
    mLcdWriter.writeRows(ovra::frontpanel::startEndPageRows(values));
}

void MasterControlComponent::drawEnvelopePage()
{
    if (mModels.padManager == nullptr)
        return;
    const int pad = sourceViewPad(true);
    if (mModels.padManager->getSelectedPad() >= ovra::numPads || !ovra::isValidPadNumber(pad))
    {
        mLcd->clear();
        mLcd->setBlinking(false);
        return;
    }
    const auto& mirror = mModels.padManager->padParameters(pad).mirror();
    mLcdWriter.writeRows(ovra::frontpanel::envelopePageRows(
        padLabel(pad), {mirror.getInt(Field::attackTime), mirror.getInt(Field::sustainLevel),
                        mirror.getInt(Field::decayTime), mirror.getInt(Field::releaseTime)}));
}

void MasterControlComponent::drawFilterPage()
{
    if (mModels.padManager == nullptr || mModels.performance == nullptr)
        return;
    const int selected = mModels.padManager->getSelectedPad();
    const int pad = sourceViewPad(true);
    if (!ovra::isValidPadNumber(selected) || !ovra::isValidPadNumber(pad))
        return;
    const auto& mirror = mModels.padManager->padParameters(pad).mirror();
    ovra::frontpanel::FilterPageValues values;
    values.subPage = mModels.performance->getFilterSubMode();
    values.ssm = {mirror.getFloat(Field::filterCutoff), mirror.getFloat(Field::filterResonance),
                  mirror.getFloat(Field::filterEnvAmount), mirror.getBool(Field::ssm2044Bypass)};
    values.channelPreset = mirror.getInt(Field::chebyshevPreset);
    values.channelBypass = mirror.getBool(Field::chebyshevBypass);
    values.multi = {mirror.getFloat(Field::multiFilterCutoff), mirror.getFloat(Field::multiFilterResonance),
                    mirror.getInt(Field::multiFilterMode), mirror.getBool(Field::multiFilterBypass)};
    mLcdWriter.writeRows(ovra::frontpanel::filterPageRows(padLabel(pad), values));
}

void MasterControlComponent::drawMasterFxPage()
{
    drawEffectSlotPage(ovra::EffectChainTarget::Master, 0, "Master FX", false);
}

void MasterControlComponent::drawPadFxPage()
{
    if (mModels.padManager == nullptr)
        return drawEffectSlotPage(ovra::EffectChainTarget::Pad, 0, "Pad FX", false);
    const int selected = mModels.padManager->getSelectedPad();
    const int pad = sourceViewPad(true);
    const bool multi = pad != selected;
    drawEffectSlotPage(ovra::EffectChainTarget::Pad, pad, "Pad " + padLabel(pad) + " FX", multi);
}

//==============================================================================
void MasterControlComponent::performanceFaderChanged(int fader, int value)
{
    if (mModels.performance == nullptr || fader < 0 || fader > 7 || isPageOpen(Page::truncatePrompt))
        return;
    using Redraw = ovra::frontpanel::FaderRedraw;
    switch (ovra::frontpanel::faderRedraw(mModels.performance->getMode(), fader))
    {
        case Redraw::none:
            return;
        case Redraw::startEndPage:
            return drawStartEndPage();
        case Redraw::envelopePage:
            return drawEnvelopePage();
        case Redraw::filterPage:
            return drawFilterPage();
        case Redraw::masterEffectsPage:
            return drawMasterFxPage();
        case Redraw::padEffectsPage:
            return drawPadFxPage();
        case Redraw::samplingPage:
            return mSampling.run(mPages.sampling.fader(fader, value));
        case Redraw::faderColumn:
            if (!isMenuOpen())
                drawFaderColumn(fader, value);
            return;
    }
}

void MasterControlComponent::selectedPadChanged(int pad)
{
    if (isPageOpen(Page::multiMode))
    {
        if (ovra::bankOfPad(pad) == mPages.multi.bank)
        {
            mPages.multi.pitchChoice = 0;
            return mMulti.draw();
        }
        closePage(Page::multiMode);
        mPages.multi.close();
        if (isMenuOpen())
            drawMenuPage(mModels.menuNav->getCurrentMenu());
        return;
    }
    switch (faderMode())
    {
        case FaderMode::truncateMode:
            if (mModels.padManager != nullptr)
            {
                const auto choice =
                    mPages.truncate.choose(pad, padSampleIdText(mModels.padManager, pad).isNotEmpty());
                if (!choice.taken)
                {
                    if (choice.selectBack)
                        mModels.padManager->setSelectedPad(*choice.selectBack);
                    return showLcdMessageTransient("No sample on Pad " + padLabel(pad), transientMs);
                }
                mModels.performance->selectedPadChanged();
            }
            break;
        case FaderMode::channelAssignMode:
            mModels.performance->selectedPadChanged();
            mPages.channel.clear();
            break;
        case FaderMode::envelopeMode:
        case FaderMode::filterMode:
            mModels.performance->selectedPadChanged();
            break;
        case FaderMode::samplingMode:
            if (services.sampling.setSamplingArmed)
                services.sampling.setSamplingArmed(false);
            if (services.sampling.setSamplingTargetPad)
                services.sampling.setSamplingTargetPad(pad);
            if (mPages.sampling.choosePadAgain(services.sampling.isLiveRecording &&
                                               services.sampling.isLiveRecording()) &&
                services.sampling.discardLiveTake)
                services.sampling.discardLiveTake();
            break;
        default:
            break;
    }
    refreshLcd();
}


//==============================================================================
void MasterControlComponent::confirmTruncate()
{
    if (!isPageOpen(Page::truncatePrompt))
        return;
    closePage(Page::truncatePrompt);
    if (mModels.performance != nullptr)
    {
        setPendingPrompt(false);
        if (mModels.performance->commitTruncate() ==
            performance::PerformanceModeManager::TruncateOutcome::refusedInMultiBank)
            return showLcdMessageTransient("Exit Multi mode first", transientMs);
    }
    refreshLcd();
}

void MasterControlComponent::confirmNormalize()
{
    if (!isPageOpen(Page::normalizePrompt))
        return;
    closePage(Page::normalizePrompt);
    const int pad = mPages.normalizePad;
    mPages.normalizePad = -1;
    if (mModels.padEditContext != nullptr && pad >= 0)
    {
        auto services = mPadActions.padSampleServices();
        ovra::normalizePadSample(services, pad);
    }
    refreshLcd();
}
} // namespace ovra::ui
