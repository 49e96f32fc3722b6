// The pad pages of the fader modes: the fader bars of tune, mix and pan, the START/END/LOOP page
// of truncate with its prompt, the envelope and filter pages, the titles of the effect pages,
// the sampling faders, and what a moved fader or a newly selected pad redraws.
#include "ui/frontpanel/MasterControlComponent.h"

#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/PadSampleServices.h"
#include "ui/face/PadSampleEditContext.h"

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
    if (pads == nullptr || pad < 0 || pad > 31)
        return nullptr;
    const auto* multi = pads->bankMultiMode(pad / 8);
    return multi != nullptr && multi->getActiveMode() != 0 ? multi : nullptr;
}

bool hasAllInstances(const ovra::BankMultiMode& multi)
{
    for (int k = 0; k < ovra::BankMultiMode::numInstances; ++k)
        if (multi.instance(k) == nullptr)
            return false;
    return true;
}

// A fraction of the sample to its frame, clamped to the sample.
int frameOf(float fraction, int length)
{
    if (!std::isfinite(fraction))
        return 0;
    const double frame = std::round(juce::jlimit(-1.0, 2.0, static_cast<double>(fraction)) * length);
    return juce::jlimit(0, length - 1, static_cast<int>(frame));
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

juce::String MasterControlComponent::padSampleIdText(const ovra::IPadManager* pads, int pad)
{
    if (pads == nullptr || pad < 0 || pad > 31)
        return {};
    if (const auto* multi = activeMulti(pads, pad))
        pad = multi->getSourcePadNumber();
    return pads->padParameters(pad).sampleIdSnapshot();
}

ovra::PadParameters* MasterControlComponent::instanceViewParameters(bool& isInstance) const
{
    isInstance = false;
    if (mPadManager == nullptr)
        return nullptr;
    const int pad = mPadManager->getSelectedPad();
    if (pad < 0 || pad > 31)
        return nullptr;
    if (auto* multi = mPadManager->bankMultiMode(pad / 8);
        multi != nullptr && multi->getActiveMode() != 0 && hasAllInstances(*multi))
    {
        isInstance = true;
        return multi->instance(pad % 8);
    }
    return &mPadManager->padParameters(pad);
}

int MasterControlComponent::sourceViewPad(bool requireInstances) const
{
    if (mPadManager == nullptr)
        return -1;
    const int pad = mPadManager->getSelectedPad();
    if (const auto* multi = activeMulti(mPadManager, pad);
        multi != nullptr && (!requireInstances || hasAllInstances(*multi)))
        return multi->getSourcePadNumber();
    return pad;
}

void MasterControlComponent::setPendingPrompt(bool pending)
{
    if (mPerformance != nullptr)
        mPerformance->setFaderInputLocked(pending);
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
    mLcd->clear();
    mLcd->setBlinking(false);
    const char* const titles[] = {"", "TUNE", "MIX", "PAN"};
    if (mode >= 1 && mode <= 3)
        mLcd->setLine(0, titles[mode], 0);
    if (mode == 1)
    {
        mLcd->setCell(0, 1, '<');
        mLcd->setCell(3, 1, '>');
    }
    for (int fader = 0; fader < 8; ++fader)
    {
        mLcd->setCell(4 + 2 * fader, 3, static_cast<juce::juce_wchar>('1' + fader));
        drawFaderColumn(fader, mPerformance != nullptr ? mPerformance->faderPosition(fader) : 0);
    }
}

void MasterControlComponent::drawStartEndPage()
{
    if (mPadManager == nullptr)
        return;
    bool isInstance = false;
    const auto* parameters = instanceViewParameters(isInstance);
    mLcd->clear();
    mLcd->setBlinking(false);
    const int pad = mPadManager->getSelectedPad();
    const auto title = "Pad " + padLabel(pad) + (isInstance ? "*" : "");
    for (int k = 0; k < title.length(); ++k)
        if (k + juce::jmax(20 - title.length(), 0) <= 19)
            mLcd->setCell(k + juce::jmax(20 - title.length(), 0), 0, title[k]);
    if (parameters == nullptr)
        parameters = &mPadManager->padParameters(juce::jlimit(0, 31, pad));

    int length = 0;
    const auto id = padSampleIdText(mPadManager, pad);
    if (id.isNotEmpty() && mSampleCache != nullptr)
        if (const auto* buffer = mSampleCache->getBuffer(id))
            length = buffer->getNumSamples();
    const auto& mirror = parameters->mirror();
    const float loopPoint = mirror.getFloat(Field::loopPoint);
    int start = 0;
    int end = 0;
    int loop = 0;
    if (length >= 1)
    {
        start = frameOf(mirror.getFloat(Field::startPoint), length);
        end = frameOf(mirror.getFloat(Field::endPoint), length);
        loop = frameOf(loopPoint, length);
    }
    mLcd->setLine(1, "START: " + juce::String(start), 0);
    mLcd->setLine(2, "END  : " + juce::String(end), 0);
    mLcd->setLine(3, "LOOP : " + (!(loopPoint > 0.0f) ? juce::String("OFF") : juce::String(loop)), 0);
}

void MasterControlComponent::drawEnvelopePage()
{
    if (mPadManager == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    const int pad = sourceViewPad(true);
    if (mPadManager->getSelectedPad() > 31 || pad < 0 || pad > 31)
        return;
    const auto& mirror = mPadManager->padParameters(pad).mirror();
    mLcd->setLine(0, "Envelope for Pad " + padLabel(pad), 0);
    mLcd->setLine(2,
                  ovra::frontpanel::envelopeAttackRow(mirror.getInt(Field::attackTime),
                                                      mirror.getInt(Field::sustainLevel)),
                  0);
    mLcd->setLine(3,
                  ovra::frontpanel::envelopeDecayRow(mirror.getInt(Field::decayTime),
                                                     mirror.getInt(Field::releaseTime)),
                  0);
}

void MasterControlComponent::drawFilterPage()
{
    if (mPadManager == nullptr || mPerformance == nullptr)
        return;
    const int selected = mPadManager->getSelectedPad();
    const int pad = sourceViewPad(true);
    if (selected < 0 || selected > 31 || pad < 0 || pad > 31)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    const auto& mirror = mPadManager->padParameters(pad).mirror();
    int subPage = mPerformance->getFilterSubMode();
    if (subPage < 0 || subPage > 2)
        subPage = 0;
    mLcd->setLine(0, "Filter for Pad " + padLabel(pad), 0);
    mLcd->setLine(1, ovra::frontpanel::filterSubPageTitle(subPage), 1);
    mLcd->setLine(2, ovra::frontpanel::filterHeaderRow(subPage), 0);
    juce::String row;
    if (subPage == 1)
        row = ovra::frontpanel::channelFilterRow(mirror.getInt(Field::chebyshevPreset),
                                                 mirror.getBool(Field::chebyshevBypass));
    else if (subPage == 2)
        row = ovra::frontpanel::multiFilterRow(
            {mirror.getFloat(Field::multiFilterCutoff), mirror.getFloat(Field::multiFilterResonance),
             mirror.getInt(Field::multiFilterMode), mirror.getBool(Field::multiFilterBypass)});
    else
        row = ovra::frontpanel::ssmFilterRow(
            {mirror.getFloat(Field::filterCutoff), mirror.getFloat(Field::filterResonance),
             mirror.getFloat(Field::filterEnvAmount), mirror.getBool(Field::ssm2044Bypass)});
    mLcd->setLine(3, row, 0);
}

void MasterControlComponent::drawMasterFxPage()
{
    drawEffectSlotPage(2, 0, "Master FX", false);
}

void MasterControlComponent::drawPadFxPage()
{
    if (mPadManager == nullptr)
        return drawEffectSlotPage(0, 0, "Pad FX", false);
    const int selected = mPadManager->getSelectedPad();
    const int pad = sourceViewPad(true);
    const bool multi = pad != selected;
    drawEffectSlotPage(0, pad, "Pad " + padLabel(pad) + " FX", multi);
}

//==============================================================================
void MasterControlComponent::performanceFaderChanged(int fader, int value)
{
    if (mPerformance == nullptr || fader < 0 || fader > 7 || isPageOpen(Page::truncatePrompt))
        return;
    switch (mPerformance->getMode())
    {
        case 0:
            return;
        case 4:
            if (fader <= 5)
                drawStartEndPage();
            return;
        case 6:
            if (fader <= 3)
                drawEnvelopePage();
            return;
        case 7:
            if (fader <= 2)
                drawFilterPage();
            return;
        case 8:
            return drawMasterFxPage();
        case 9:
            return drawPadFxPage();
        case 10:
            return runSamplingStep(mPages.sampling.fader(fader, value));
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return;
        default:
            if (!isMenuOpen())
                drawFaderColumn(fader, value);
            return;
    }
}

void MasterControlComponent::selectedPadChanged(int pad)
{
    if (isPageOpen(Page::multiMode))
    {
        if (pad / 8 == mMultiPageBank)
        {
            mMultiPitchChoice = 0;
            return drawMultiModePage();
        }
        closePage(Page::multiMode);
        mMultiPageKind = 0;
        mMultiPageBank = -1;
        if (isMenuOpen())
            drawMenuPage(mMenuNav->getCurrentMenu());
        return;
    }
    switch (faderMode())
    {
        case 4:
            if (mPadManager != nullptr)
            {
                if (padSampleIdText(mPadManager, pad).isEmpty())
                {
                    if (mLastTruncatePad >= 0 && mLastTruncatePad != pad)
                        mPadManager->setSelectedPad(mLastTruncatePad);
                    return showLcdMessageTransient("No sample on Pad " + padLabel(pad), transientMs);
                }
                mLastTruncatePad = pad;
                mPerformance->selectedPadChanged();
            }
            break;
        case 5:
            mPerformance->selectedPadChanged();
            mPages.channel.clear();
            break;
        case 6:
        case 7:
            mPerformance->selectedPadChanged();
            break;
        case 10:
            if (services.sampling.setSamplingArmed)
                services.sampling.setSamplingArmed(false);
            if (services.sampling.setSamplingTargetPad)
                services.sampling.setSamplingTargetPad(pad);
            if (mPages.sampling.choosePadAgain(services.sampling.isLiveRecording && services.sampling.isLiveRecording()) &&
                services.sampling.discardLiveTake)
                services.sampling.discardLiveTake();
            break;
        default:
            break;
    }
    refreshLcd();
}

//==============================================================================
void MasterControlComponent::samplingThresholdFaderMoved(int value)
{
    runSamplingStep(mPages.sampling.moveThreshold(value));
}

void MasterControlComponent::samplingLengthFaderMoved(int value)
{
    runSamplingStep(mPages.sampling.moveSampleLength(value));
}

//==============================================================================
void MasterControlComponent::confirmTruncate()
{
    if (!isPageOpen(Page::truncatePrompt))
        return;
    closePage(Page::truncatePrompt);
    if (mPerformance != nullptr)
    {
        setPendingPrompt(false);
        if (mPerformance->commitTruncate() ==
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
    const int pad = mNormalizePad;
    mNormalizePad = -1;
    if (mPadEditContext != nullptr && pad >= 0)
    {
        auto services = padSampleServices();
        ovra::normalizePadSample(services, pad);
    }
    refreshLcd();
}
} // namespace ovra::ui
