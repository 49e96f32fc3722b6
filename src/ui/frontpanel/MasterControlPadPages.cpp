// What a moved fader or a newly selected pad redraws on the fader modes' pad pages, and the
// truncate and normalize prompts' answers.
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

// Turns three kinds of events into redraws: a fader value, a newly selected pad, and the
// confirmation of a truncate or normalize prompt. A fader move is looked up by current mode and
// fader number, and the result picks the page drawer. A pad selection goes first to an open
// multi-mode page, otherwise to the current fader mode, and ends in refreshLcd unless a branch
// returns earlier. The confirmations close their prompt page before they act, so the closing
// refresh no longer counts it as open.
juce::String MasterControlComponent::padLabel(int pad)
{
    return ovra::frontpanel::padLabel(pad);
}

// Falls back to A1 without a pad manager, so a caller can build its text without a null check of
// its own.
juce::String MasterControlComponent::selectedPadLabel(const ovra::IPadManager* pads)
{
    return pads != nullptr ? padLabel(pads->getSelectedPad()) : juce::String("A1");
}

void MasterControlComponent::setPendingPrompt(bool pending)
{
    if (mModels.performance != nullptr)
        mModels.performance->setFaderInputLocked(pending);
}

//==============================================================================
void MasterControlComponent::performanceFaderChanged(int fader, int value)
{
    // Fader indices run from 0 to 7. An open truncate prompt also swallows the move, so that no
    // page is drawn over the question.
    if (mModels.performance == nullptr || fader < 0 || fader > 7 || isPageOpen(Page::truncatePrompt))
        return;
    using Redraw = ovra::frontpanel::FaderRedraw;
    switch (ovra::frontpanel::faderRedraw(mModels.performance->getMode(), fader))
    {
        case Redraw::none:
            return;
        case Redraw::startEndPage:
            return mFaders.drawStartEndPage();
        case Redraw::envelopePage:
            return mFaders.drawEnvelopePage();
        case Redraw::filterPage:
            return mFaders.drawFilterPage();
        case Redraw::masterEffectsPage:
            return mFaders.drawMasterFxPage();
        case Redraw::padEffectsPage:
            return mFaders.drawPadFxPage();
        case Redraw::samplingPage:
            return mSampling.run(mPages.sampling.fader(fader, value));
        // A single column goes straight onto the display, so it is skipped while a menu is open;
        // otherwise it would land in the menu's text.
        case Redraw::faderColumn:
            if (!isMenuOpen())
                mFaders.drawFaderColumn(fader, value);
            return;
    }
}

void MasterControlComponent::selectedPadChanged(int pad)
{
    if (isPageOpen(Page::multiMode))
    {
        // A pad in the bank the page already shows keeps the page open and only resets its pitch
        // choice; a pad in another bank closes it.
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
                // An empty sample id means that the pad holds nothing to truncate. A refusal may
                // name a pad to go back to, and the message still names the refused one.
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
            // Disarming comes before the target moves, so that an arm set for the old pad is not
            // carried over to the new one.
            services.sampling->setSamplingArmed(false);
            services.sampling->setSamplingTargetPad(pad);
            if (mPages.sampling.choosePadAgain(services.sampling->isLiveRecording()))
                services.sampling->discardLiveTake();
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
        // The faders are unlocked before the commit, so they work again even when it is refused
        // and the method returns early.
        setPendingPrompt(false);
        // On a refusal the message takes the place of the refresh, which would otherwise draw over
        // it at once.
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
    // The pad number is taken out and reset to -1 before the edit, so it serves one confirmation
    // only; -1 means that no pad is waiting.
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
