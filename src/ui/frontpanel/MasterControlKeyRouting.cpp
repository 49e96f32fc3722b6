// Where a press of a function key or a numpad digit goes: the page and prompt flags are tested
// in a fixed order and the first page that claims the key gets it. Also the rest-screen test,
// the hold rule of the digits 0 and 1, and the resets that opening a segment prompt makes.
#include "ui/frontpanel/MasterControlComponent.h"

#include "effects/EffectType.h"
#include "model/BankMultiMode.h"
#include "model/MixDefineCommand.h"
#include "model/IPadManager.h"
#include "model/PadParameters.h"
#include "model/SequencerState.h"

#include "frontpanel/PerformanceModeState.h"

#include <cmath>

namespace ovra::ui
{
void MasterControlComponent::onNavButton(int key)
{
    if (keyOverride)
        return keyOverride(key);
    if (routeSongEditorKey(key))
        return;
    if (isPageOpen(Page::mixSelect))
        return runMixSelectAction(OpenPages::actionOfKey(Page::mixSelect, key));
    if (mPages.confirm.isOpen())
    {
        if (const auto yes = ovra::frontpanel::ConfirmPrompt::answerOfKey(key))
            answerConfirmPrompt(*yes);
        return;
    }
    if (const auto page = mPages.openPages.keyPage())
        return runPageAction(*page, OpenPages::actionOfKey(*page, key), -1);
    if (key == tempoKeyNumber && faderMode() == frontpanel::PerformanceModeState::samplingMode)
        return onSamplingTempoKey();
    if (key == tempoKeyNumber)
    {
        if (mPages.tempo.isActive())
            return endTempoEntry();
        closeOpenMenu();
        setFaderModeToNeutral();
        if (mPages.home.isTyping())
        {
            dropHomeNumberEntry();
            refreshHomePage();
        }
        if (isClockSourceExternal())
            return showLcdLinesTransient(
                {"External Sync", "is enabled", "Tempo can't be", "changed manually"}, 2500);
        if (mScreenMode != nullptr)
            beginTempoEntry();
        return;
    }
    if (key == enterKeyNumber && faderMode() == frontpanel::PerformanceModeState::truncateMode &&
        mPadManager != nullptr)
    {
        const int pad = mPadManager->getSelectedPad();
        if (padSampleIdText(mPadManager, pad).isNotEmpty())
        {
            // In a multi bank the faders edit an instance, not the pad: no truncation there.
            if (const auto* multi = mPadManager->bankMultiMode(pad / 8);
                multi != nullptr && multi->getActiveMode() != 0)
                return showLcdMessageTransient("Exit Multi mode first", transientMs);
            openPage(Page::truncatePrompt);
            setPendingPrompt(true);
            mLcd->clear();
            mLcd->setBlinking(false);
            mLcd->setLine(0, "Make Truncation", 1);
            mLcd->setLine(1, "Permanent?", 1);
            mLcd->setLine(2, "(yes / no)", 1);
            mLcd->setLine(3, "Cannot be undone", 1);
            return;
        }
    }
    if (routeFaderModeKey(key))
        return;
    routeMenuOrHomeKey(key);
}

void MasterControlComponent::runPageAction(Page page, PageAction action, int digit)
{
    const bool yes = action == PageAction::confirm;
    const bool no = action == PageAction::cancel;
    const int step = action == PageAction::stepBack ? -1 : 1;
    const bool stepping = action == PageAction::stepBack || action == PageAction::stepForward;
    switch (page)
    {
        case Page::mixSelect:
            // Taken before the yes/no prompt, by its own routing.
            return;
        case Page::save:
            if (yes)
                chooseSaveOption();
            else if (no)
                closeSavePage();
            return;
        case Page::projectList:
            if (action == PageAction::ownDigit)
                return projectListDigit(digit);
            return navigateList(page, action, mPages.projectList, mProjectListBusy);
        case Page::exportProgress:
            if (no && services.disk.onCancelExport)
                services.disk.onCancelExport();
            return;
        case Page::mappingList:
            if (action == PageAction::ownDigit)
                return mappingListDigit(digit);
            return navigateList(page, action, mPages.mappingList, false);
        case Page::history:
            if (action == PageAction::ownDigit)
                return undoHistoryDigit(digit);
            return navigateList(page, action, mPages.historyList, mPages.undoHistory.isRestoring() && !no);
        case Page::midiClock:
            if (action == PageAction::toggleRow)
            {
                mClockPageRow = 1 - mClockPageRow;
                drawClockPage();
            }
            else if (no)
                closeMidiClockPage();
            else if (stepping)
                changeClockSetting(step);
            return;
        case Page::machineMode:
            if (no)
                closeSp1200ModePage();
            else if (stepping)
                stepSp1200Mode(step);
            return;
        case Page::truncatePrompt:
            if (yes)
                confirmTruncate();
            else if (no)
            {
                closePadPrompt(Page::truncatePrompt);
                refreshLcd();
            }
            return;
        case Page::deletePrompt:
            if (yes)
                confirmDeleteSound();
            else if (no)
            {
                closePadPrompt(Page::deletePrompt);
                refreshLcd();
            }
            return;
        case Page::erase:
            if (action == PageAction::ownDigit)
                handleEraseDigit(digit);
            else if (yes && mPages.erase.asks())
                executeErase();
            return;
        case Page::copy:
            if (action == PageAction::ownDigit)
                handleCopyMenuNumpad(digit);
            else if (yes && mPages.copy.asks())
                copyOrAppendSegment();
            return;
        case Page::normalizePrompt:
            if (yes)
                confirmNormalize();
            else if (no)
            {
                closePadPrompt(Page::normalizePrompt);
                refreshLcd();
            }
            return;
        case Page::resamplePrompt:
            if (yes)
                confirmPadResample();
            else if (no)
            {
                closePadPrompt(Page::resamplePrompt);
                refreshLcd();
            }
            return;
        case Page::multiMode:
            if (yes || no)
                answerMultiModePage(yes);
            else if (stepping && mMultiPageKind == 11)
            {
                mMultiPitchChoice = juce::jlimit(0, multiPitchChoiceCount() - 1, mMultiPitchChoice + step);
                drawMultiModePage();
            }
            return;
        case Page::effectBrowser:
        case Page::effectRemovePrompt:
            // Reached through the effect fader modes' own routing.
            return;
        case Page::liveEraseHint:
            // Takes no key.
            return;
    }
}

bool MasterControlComponent::routeSongEditorKey(int key)
{
    if (mSongEditor == nullptr || !mSongEditor->active)
        return false;
    auto& editor = *mSongEditor;
    switch (key)
    {
        case enterKeyNumber:
            if (editor.repeatPromptOpen)
                editor.confirmRepeat();
            else if (editor.tempoPromptOpen)
                editor.confirmTempo();
            else if (editor.mixPromptOpen)
                editor.confirmMix();
            else if (editor.typedDigitCount == 1)
                editor.assignSegment(editor.typedDigits[0]);
            else if (editor.typedDigitCount >= 2)
                editor.assignSegment(editor.typedDigits[0] * 10 + editor.typedDigits[1]);
            return true;
        case rightKeyNumber:
            editor.selectNext();
            return true;
        case leftKeyNumber:
            editor.selectPrevious();
            return true;
        default:
            leaveSongEditor();
            return false;
    }
}

void MasterControlComponent::runMixSelectAction(PageAction action)
{
    const auto closeMixSelect = [this]
    {
        closePage(Page::mixSelect);
        if (mMenuNav != nullptr)
            closeOpenMenu();
        else
            refreshLcd();
    };
    const auto mixes = mixesTree();
    if (!mixes.isValid())
        return closeMixSelect();
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    switch (action)
    {
        case PageAction::confirm:
            return applyHighlightedMix();
        case PageAction::stepForward:
            if (count > 0)
                mMixHighlight = mMixHighlight < -1 ? 0 : juce::jmin(mMixHighlight + 1, count - 1);
            return refreshLcd();
        case PageAction::stepBack:
            if (count > 0)
                mMixHighlight = mMixHighlight > 0 ? juce::jmin(mMixHighlight - 1, count - 1) : 0;
            return refreshLcd();
        default:
            return closeMixSelect();
    }
}

bool MasterControlComponent::routeFaderModeKey(int key)
{
    if (mPerformance == nullptr || key == tempoKeyNumber)
        return false;
    auto& performance = *mPerformance;
    const int step = key == leftKeyNumber ? -1 : 1;
    switch (performance.getMode())
    {
        case frontpanel::PerformanceModeState::samplingMode:
            onSamplingNavKey(key);
            return true;
        case frontpanel::PerformanceModeState::filterMode:
            if (key == enterKeyNumber)
                performance.toggleSelectedPadFilterBypass();
            else
                performance.stepFilterSubMode(step);
            drawFilterPage();
            return true;
        case frontpanel::PerformanceModeState::channelAssignMode:
            if (key == enterKeyNumber)
                return true;
            performance.stepChannelAssignment(step);
            mPages.channel.clear();
            drawChannelAssignPage();
            return true;
        case frontpanel::PerformanceModeState::masterEffectsMode:
        case frontpanel::PerformanceModeState::padEffectsMode:
        {
            const int count = static_cast<int>(ovra::effectMenuOrder().size());
            if (const auto page =
                    mPages.openPages.firstOpenOf({Page::effectBrowser, Page::effectRemovePrompt}))
            {
                const auto action = OpenPages::actionOfKey(*page, key);
                if (action == PageAction::confirm)
                    return runEffectPageAction(*page, action), true;
                if (*page == Page::effectBrowser && count > 0)
                    mEffectBrowseIndex = action == PageAction::stepBack
                                             ? (mEffectBrowseIndex + count - 1) % count
                                             : (mEffectBrowseIndex + 1) % count;
                refreshLcd();
                return true;
            }
            if (key != enterKeyNumber)
            {
                performance.stepEffectSlot(step);
                refreshLcd();
                return true;
            }
            int kind = 0;
            int index = 0;
            if (effectChainOfMode(kind, index) && mEffects != nullptr)
            {
                if (slotAt(kind, index, performance.getSelectedEffectSlot()).isValid())
                {
                    openPage(Page::effectRemovePrompt);
                    setPendingPrompt(true);
                }
                else
                {
                    openPage(Page::effectBrowser);
                    mEffectBrowseIndex = 0;
                }
            }
            refreshLcd();
            return true;
        }
        case frontpanel::PerformanceModeState::quantizeScreen:
            if (key != enterKeyNumber)
                cycleQuantizeValue(step);
            return true;
        case frontpanel::PerformanceModeState::segmentLengthScreen:
            if (key != enterKeyNumber)
                cycleSegmentLengthValue(step);
            return true;
        case frontpanel::PerformanceModeState::timeSignatureScreen:
            if (key != enterKeyNumber)
                cycleTimeSignatureValue(step);
            return true;
        case frontpanel::PerformanceModeState::swingScreen:
            if (key != enterKeyNumber)
            {
                mPages.swing.clear();
                cycleSwingValue(step);
                drawSwingPage();
            }
            return true;
        case frontpanel::PerformanceModeState::countInScreen:
            if (key != enterKeyNumber)
                cycleCountInValue(step);
            return true;
        default:
            return false;
    }
}

void MasterControlComponent::routeMenuOrHomeKey(int key)
{
    if (isMenuOpen())
    {
        if (key == rightKeyNumber)
            return mMenuNav->highlightNext();
        if (key == leftKeyNumber)
            return mMenuNav->highlightPrevious();
        if (highlightsDeleteSound(mMenuNav))
            return selectHighlightedNow();
        if (highlightsSetupItem13(mMenuNav))
            return confirmExitMultiItem();
        if (mMenuNav->highlightedItemFlag())
            return mMenuNav->confirmHighlighted();
        return mMenuNav->selectHighlighted();
    }
    if (mPages.tempo.isActive())
    {
        if (services.sequence.isExternalClockActive && services.sequence.isExternalClockActive())
            return;
        if (key == enterKeyNumber)
            return mPages.tempo.digitCount() > 0 ? commitTempoEntry() : endTempoEntry();
        return stepTempoByKey(key);
    }
    if (mScreenMode == nullptr)
        return;
    if (mPages.home.isTyping())
    {
        dropHomeNumberEntry();
        refreshHomePage();
    }
    if (mSequencerState != nullptr)
        mScreenMode->segment = frontpanel::ScreenModeManager::clampNumber(activeSegmentNumber());
    if (mSongState != nullptr)
        mScreenMode->song = frontpanel::ScreenModeManager::clampNumber(activeSongNumber());
    if (key == enterKeyNumber)
        return;
    const int step = key == rightKeyNumber ? 1 : -1;
    if (isSongMode())
        mScreenMode->setSong(mScreenMode->song + step);
    else
        mScreenMode->setSegment(mScreenMode->segment + step);
}

void MasterControlComponent::stepTempoByKey(int key)
{
    if (mScreenMode == nullptr)
        return;
    const double step = key == rightKeyNumber ? 1.0 : -1.0;
    const double t = juce::jlimit(tempoLow(), tempoHigh(), mScreenMode->tempo + step);
    mScreenMode->setTempo(t);
    if (services.sequence.setProjectTempo)
        services.sequence.setProjectTempo(t);
    mPages.tempo.restart();
    mLcd->setCursor(14, 0);
    mLcd->setBlinking(true);
}

//==============================================================================
void MasterControlComponent::onNumpadDigit(int digit)
{
    if (mSongEditor != nullptr && mSongEditor->active)
        return mSongEditor->numberKey(digit);
    if (isPageOpen(Page::mixSelect))
    {
        if (OpenPages::actionOfDigit(Page::mixSelect, digit) == PageAction::confirm)
            applyHighlightedMix();
        return;
    }
    if (mPages.confirm.isOpen())
    {
        if (const auto yes = ovra::frontpanel::ConfirmPrompt::answerOfDigit(digit))
            answerConfirmPrompt(*yes);
        return;
    }
    if (const auto page = mPages.openPages.keyPage())
        return runPageAction(*page, OpenPages::actionOfDigit(*page, digit), digit);
    if (mPerformance == nullptr)
    {
        if (mPages.tempo.isActive())
            return enterTempoDigit(digit);
    }
    else if (routeFaderModeDigit(digit))
        return;

    if (isMenuOpen())
    {
        const bool nothingTyped = mMenuNav->numpad().getDigitCount() == 0;
        if (digit == 9 && nothingTyped && highlightsDeleteSound(mMenuNav))
            return selectHighlightedNow();
        if (digit == 9 && nothingTyped && highlightsSetupItem13(mMenuNav))
            return confirmExitMultiItem();
        return mMenuNav->handleDigit(digit);
    }
    if (mScreenMode == nullptr)
        return;
    if (const auto held = mPages.home.takeHeldDigit())
        enterSegmentDigit(*held);
    if (!mPages.home.holdsOnPress(digit))
        enterSegmentDigit(digit);
}

bool MasterControlComponent::routeFaderModeDigit(int digit)
{
    switch (mPerformance->getMode())
    {
        case frontpanel::PerformanceModeState::channelAssignMode:
            channelAssignDigit(digit);
            return true;
        case frontpanel::PerformanceModeState::masterEffectsMode:
        case frontpanel::PerformanceModeState::padEffectsMode:
            routeEffectModeDigit(digit);
            return true;
        case frontpanel::PerformanceModeState::samplingMode:
            routeSamplingDigit(digit);
            return true;
        default:
            break;
    }
    if (mPages.tempo.isActive())
    {
        enterTempoDigit(digit);
        return true;
    }
    switch (mPerformance->getMode())
    {
        case frontpanel::PerformanceModeState::swingScreen:
            if (services.sequence.getSp1200Mode && services.sequence.getSp1200Mode() != 0)
                mPages.swing.clear();
            else
                enterSwingDigit(digit);
            return true;
        case frontpanel::PerformanceModeState::quantizeScreen:
        case frontpanel::PerformanceModeState::segmentLengthScreen:
        case frontpanel::PerformanceModeState::timeSignatureScreen:
        case frontpanel::PerformanceModeState::countInScreen:
            return true;
        default:
            return false;
    }
}

void MasterControlComponent::runEffectPageAction(Page page, PageAction action)
{
    if (action == PageAction::confirm)
        return page == Page::effectBrowser ? addBrowsedEffect() : removeSelectedEffect();
    if (action != PageAction::cancel)
        return;
    closePage(page);
    if (page == Page::effectRemovePrompt)
        setPendingPrompt(false);
    refreshLcd();
}

void MasterControlComponent::routeEffectModeDigit(int digit)
{
    if (const auto page = mPages.openPages.firstOpenOf({Page::effectBrowser, Page::effectRemovePrompt}))
        return runEffectPageAction(*page, OpenPages::actionOfDigit(*page, digit));
    if (digit >= 1 && digit <= 8)
    {
        mPerformance->selectEffectSlot(digit - 1);
        refreshLcd();
    }
}

void MasterControlComponent::onNumpadRelease(int digit)
{
    if (mPages.home.release(digit) && isAtRestScreen())
        enterSegmentDigit(digit);
}

void MasterControlComponent::dropHomeNumberEntry()
{
    mPages.home.drop();
}

//==============================================================================
bool MasterControlComponent::isAtRestScreen() const
{
    if (mSongEditor != nullptr && mSongEditor->active)
        return false;
    if (mPages.openPages.holdsPanel() || mPages.confirm.isOpen())
        return false;
    const int mode = faderMode();
    if (mode == 5 || mode >= 8)
        return false;
    if (mPages.tempo.isActive() || isMenuOpen())
        return false;
    return mScreenMode != nullptr;
}

bool MasterControlComponent::isAnyModalPanelOpen() const
{
    // A page that waits for an answer or a value; the home page and an open menu's list do not.
    if (mSongEditor != nullptr && mSongEditor->active)
        return true;
    if (mPages.openPages.holdsPanel() || mPages.confirm.isOpen() || mPages.tempo.isActive())
        return true;
    if (const int mode = faderMode(); mode == 5 || mode >= 8)
        return true;
    return mMenuNav != nullptr && mMenuNav->highlightedItemFlag();
}

void MasterControlComponent::leaveSongEditor()
{
    if (mSongEditor != nullptr && mSongEditor->active)
        mSongEditor->cancelEditing();
}

void MasterControlComponent::setFaderModeToNeutral()
{
    // Leaving the channel-assign page commits its edit inside setFaderMode.
    if (mPerformance != nullptr && mPerformance->getMode() != 0)
        mPerformance->setFaderMode(0);
}

void MasterControlComponent::closeOpenMenu()
{
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() != frontpanel::MenuNavigationManager::noMenu)
        mMenuNav->closeMenu();
}

void MasterControlComponent::setArrowAutoRepeat(bool on)
{
    mLeftButton->setAutoRepeat(on, repeatDelayMs, repeatIntervalMs);
    mRightButton->setAutoRepeat(on, repeatDelayMs, repeatIntervalMs);
}

void MasterControlComponent::cancelEverythingForSegmentPrompt()
{
    if (isPageOpen(Page::truncatePrompt))
    {
        closePage(Page::truncatePrompt);
        setPendingPrompt(false);
    }
    closePage(Page::deletePrompt);
    mDeletePad = -1;
    closePage(Page::normalizePrompt);
    mNormalizePad = -1;
    closePage(Page::resamplePrompt);
    mResamplePad = -1;
    closePage(Page::multiMode);
    mMultiPageKind = 0;
    mMultiPageBank = -1;
    if (mPages.home.isTyping())
    {
        dropHomeNumberEntry();
        refreshHomePage();
    }
    if (mPages.tempo.isActive())
    {
        mPages.tempo.end();
        setArrowAutoRepeat(false);
        refreshHomePage();
    }
    mTransientTimer.reset();
    setFaderModeToNeutral();
    closeOpenMenu();
}

void MasterControlComponent::beginErasePrompt()
{
    if (mSequencerState == nullptr)
        return;
    cancelEverythingForSegmentPrompt();
    openPage(Page::erase);
    mPages.erase.begin();
    drawErasePage();
}

void MasterControlComponent::beginCopySegmentPrompt()
{
    if (mSequencerState == nullptr)
        return;
    cancelEverythingForSegmentPrompt();
    closePage(Page::erase);
    mPages.erase.end();
    openPage(Page::copy);
    mPages.copy.begin();
    mCopyNoticeTimer.reset();
    drawCopyPage();
}

void MasterControlComponent::toggleErasePrompt()
{
    if (!closeSegmentPrompt(Page::erase))
        beginErasePrompt();
}

void MasterControlComponent::toggleCopySegmentPrompt()
{
    if (!closeSegmentPrompt(Page::copy))
        beginCopySegmentPrompt();
}

bool MasterControlComponent::closeSegmentPrompt(Page page)
{
    if (!isPageOpen(page))
        return false;
    closePage(page);
    refreshLcd();
    return true;
}

void MasterControlComponent::onPadPressedDuringPrompt(int pad)
{
    if (!isPageOpen(Page::erase) || pad < 0 || pad > 31)
        return;
    if (mPadManager != nullptr)
        if (const auto* multi = mPadManager->bankMultiMode(pad / 8);
            multi != nullptr && multi->getActiveMode() != 0)
            pad = (pad / 8) * 8 + multi->getSourcePad();
    mPages.erase.pickPad(pad, mSequencerState != nullptr ? mSequencerState->getActiveSegment() : 1);
    drawErasePage();
}
} // namespace ovra::ui
