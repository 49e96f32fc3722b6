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

void MasterControlComponent::onNavButton(int key)
{
    if (keyOverride)
        return keyOverride(key);
    if (routeSongEditorKey(key))
        return;
    if (routeMixSelectKey(key))
        return;
    if (mPages.confirm.isOpen())
    {
        if (const auto yes = ovra::frontpanel::ConfirmPrompt::answerOfKey(key))
            answerConfirmPrompt(*yes);
        return;
    }
    if (mSavePageOpen)
    {
        if (key == enterKeyNumber)
            chooseSaveOption();
        else if (key == tempoKeyNumber)
            closeSavePage();
        return;
    }
    if (mProjectListOpen)
        return navigateList(key, mProjectListOpen, mPages.projectList, mProjectListBusy);
    if (mExportPageOpen)
    {
        if (key == tempoKeyNumber && services.disk.onCancelExport)
            services.disk.onCancelExport();
        return;
    }
    if (mMappingPageOpen)
        return navigateList(key, mMappingPageOpen, mPages.mappingList, false);
    if (mHistoryPageOpen)
        return navigateList(key, mHistoryPageOpen, mPages.historyList, mHistoryRestoring && key != tempoKeyNumber);
    if (mClockPageOpen)
    {
        if (key == enterKeyNumber)
        {
            mClockPageRow = 1 - mClockPageRow;
            drawClockPage();
        }
        else if (key == tempoKeyNumber)
            closeMidiClockPage();
        else
            changeClockSetting(key == leftKeyNumber ? -1 : 1);
        return;
    }
    if (mSp1200PageOpen)
    {
        if (key == tempoKeyNumber)
            closeSp1200ModePage();
        else if (key != enterKeyNumber)
            stepSp1200Mode(key == leftKeyNumber ? -1 : 1);
        return;
    }
    if (mTruncatePromptPending)
    {
        if (key == enterKeyNumber)
            confirmTruncate();
        return;
    }
    if (mDeletePromptPending)
    {
        if (key == enterKeyNumber)
            confirmDeleteSound();
        return;
    }
    if (mEraseState != 0)
    {
        if (key == enterKeyNumber && (mEraseState == 2 || mEraseState == 3))
            executeErase();
        return;
    }
    if (mCopyState != 0)
    {
        if (key == enterKeyNumber && mCopyState == 3)
            copyOrAppendSegment();
        return;
    }
    if (mNormalizePromptPending)
    {
        if (key == enterKeyNumber)
            confirmNormalize();
        return;
    }
    if (mResamplePromptPending)
    {
        if (key == enterKeyNumber)
            confirmPadResample();
        return;
    }
    if (mMultiPageOpen)
    {
        if (key == enterKeyNumber)
            answerMultiModePage(true);
        else if (key != tempoKeyNumber && mMultiPageKind == 11)
        {
            mMultiPitchChoice = juce::jlimit(0, multiPitchChoiceCount() - 1,
                                             mMultiPitchChoice + (key == leftKeyNumber ? -1 : 1));
            drawMultiModePage();
        }
        return;
    }
    if (key == tempoKeyNumber && faderMode() == PerformanceModeState::samplingMode)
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
    if (key == enterKeyNumber && faderMode() == PerformanceModeState::truncateMode && mPadManager != nullptr)
    {
        const int pad = mPadManager->getSelectedPad();
        if (padSampleIdText(mPadManager, pad).isNotEmpty())
        {
            // In a multi bank the faders edit an instance, not the pad: no truncation there.
            if (const auto* multi = mPadManager->bankMultiMode(pad / 8);
                multi != nullptr && multi->getActiveMode() != 0)
                return showLcdMessageTransient("Exit Multi mode first", transientMs);
            mTruncatePromptPending = true;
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

bool MasterControlComponent::routeMixSelectKey(int key)
{
    if (!mMixSelectOpen)
        return false;
    const auto closePage = [this]
    {
        mMixSelectOpen = false;
        if (mMenuNav != nullptr)
            closeOpenMenu();
        else
            refreshLcd();
    };
    const auto mixes = mixesTree();
    if (!mixes.isValid())
        return closePage(), true;
    const int count = ovra::MixDefineCommand::countMixes(mixes);
    switch (key)
    {
        case enterKeyNumber:
            applyHighlightedMix();
            break;
        case rightKeyNumber:
            if (count > 0)
                mMixHighlight = mMixHighlight < -1 ? 0 : juce::jmin(mMixHighlight + 1, count - 1);
            refreshLcd();
            break;
        case leftKeyNumber:
            if (count > 0)
                mMixHighlight = mMixHighlight > 0 ? juce::jmin(mMixHighlight - 1, count - 1) : 0;
            refreshLcd();
            break;
        default:
            closePage();
            break;
    }
    return true;
}

bool MasterControlComponent::routeFaderModeKey(int key)
{
    if (mPerformance == nullptr || key == tempoKeyNumber)
        return false;
    auto& performance = *mPerformance;
    const int step = key == leftKeyNumber ? -1 : 1;
    switch (performance.getMode())
    {
        case PerformanceModeState::samplingMode:
            onSamplingNavKey(key);
            return true;
        case PerformanceModeState::filterMode:
            if (key == enterKeyNumber)
                performance.toggleSelectedPadFilterBypass();
            else
                performance.stepFilterSubMode(step);
            drawFilterPage();
            return true;
        case PerformanceModeState::channelAssignMode:
            if (key == enterKeyNumber)
                return true;
            performance.stepChannelAssignment(step);
            mPages.channel.clear();
            drawChannelAssignPage();
            return true;
        case PerformanceModeState::masterEffectsMode:
        case PerformanceModeState::padEffectsMode:
        {
            const int count = static_cast<int>(ovra::effectMenuOrder().size());
            if (mEffectBrowserOpen)
            {
                if (key == enterKeyNumber)
                    return addBrowsedEffect(), true;
                if (count > 0)
                    mEffectBrowseIndex = key == leftKeyNumber ? (mEffectBrowseIndex + count - 1) % count
                                                              : (mEffectBrowseIndex + 1) % count;
                refreshLcd();
                return true;
            }
            if (mEffectRemovePromptOpen)
            {
                if (key == enterKeyNumber)
                    return removeSelectedEffect(), true;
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
                    mEffectRemovePromptOpen = true;
                    setPendingPrompt(true);
                }
                else
                {
                    mEffectBrowserOpen = true;
                    mEffectBrowseIndex = 0;
                }
            }
            refreshLcd();
            return true;
        }
        case PerformanceModeState::quantizeScreen:
            if (key != enterKeyNumber)
                cycleQuantizeValue(step);
            return true;
        case PerformanceModeState::segmentLengthScreen:
            if (key != enterKeyNumber)
                cycleSegmentLengthValue(step);
            return true;
        case PerformanceModeState::timeSignatureScreen:
            if (key != enterKeyNumber)
                cycleTimeSignatureValue(step);
            return true;
        case PerformanceModeState::swingScreen:
            if (key != enterKeyNumber)
            {
                mPages.swing.clear();
                cycleSwingValue(step);
                drawSwingPage();
            }
            return true;
        case PerformanceModeState::countInScreen:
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
        mScreenMode->segment = ScreenModeManager::clampNumber(activeSegmentNumber());
    if (mSongState != nullptr)
        mScreenMode->song = ScreenModeManager::clampNumber(activeSongNumber());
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
    if (mMixSelectOpen)
    {
        if (digit == 9)
            applyHighlightedMix();
        return;
    }
    if (mPages.confirm.isOpen())
    {
        if (const auto yes = ovra::frontpanel::ConfirmPrompt::answerOfDigit(digit))
            answerConfirmPrompt(*yes);
        return;
    }
    if (mSavePageOpen)
    {
        if (digit == 0 || digit == 7)
            closeSavePage();
        else if (digit == 9)
            chooseSaveOption();
        return;
    }
    if (mProjectListOpen)
        return projectListDigit(digit);
    if (mExportPageOpen)
    {
        if (digit == 0 && services.disk.onCancelExport)
            services.disk.onCancelExport();
        return;
    }
    if (mMappingPageOpen)
        return mappingListDigit(digit);
    if (mHistoryPageOpen)
        return undoHistoryDigit(digit);
    if (mClockPageOpen || mSp1200PageOpen)
        return;
    if (mTruncatePromptPending)
    {
        if (digit == 7)
        {
            mTruncatePromptPending = false;
            setPendingPrompt(false);
            refreshLcd();
        }
        else if (digit == 9)
            confirmTruncate();
        return;
    }
    if (mDeletePromptPending)
    {
        if (digit == 7)
        {
            mDeletePromptPending = false;
            mDeletePad = -1;
            mDeletePromptFromMenu = false;
            refreshLcd();
        }
        else if (digit == 9)
            confirmDeleteSound();
        return;
    }
    if (handleEraseDigit(digit) || handleCopyMenuNumpad(digit))
        return;
    if (mNormalizePromptPending)
    {
        if (digit == 7)
        {
            mNormalizePromptPending = false;
            mNormalizePad = -1;
            refreshLcd();
        }
        else if (digit == 9)
            confirmNormalize();
        return;
    }
    if (mResamplePromptPending)
    {
        if (digit == 7)
        {
            mResamplePromptPending = false;
            mResamplePad = -1;
            refreshLcd();
        }
        else if (digit == 9)
            confirmPadResample();
        return;
    }
    if (mMultiPageOpen)
    {
        if (digit == 7 || digit == 9)
            answerMultiModePage(digit == 9);
        return;
    }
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
        case PerformanceModeState::channelAssignMode:
            channelAssignDigit(digit);
            return true;
        case PerformanceModeState::masterEffectsMode:
        case PerformanceModeState::padEffectsMode:
            routeEffectModeDigit(digit);
            return true;
        case PerformanceModeState::samplingMode:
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
        case PerformanceModeState::swingScreen:
            if (services.sequence.getSp1200Mode && services.sequence.getSp1200Mode() != 0)
                mPages.swing.clear();
            else
                enterSwingDigit(digit);
            return true;
        case PerformanceModeState::quantizeScreen:
        case PerformanceModeState::segmentLengthScreen:
        case PerformanceModeState::timeSignatureScreen:
        case PerformanceModeState::countInScreen:
            return true;
        default:
            return false;
    }
}

void MasterControlComponent::routeEffectModeDigit(int digit)
{
    if (mEffectBrowserOpen)
    {
        if (digit == 7)
        {
            mEffectBrowserOpen = false;
            refreshLcd();
        }
        else if (digit == 9)
            addBrowsedEffect();
        return;
    }
    if (mEffectRemovePromptOpen)
    {
        if (digit == 7)
        {
            mEffectRemovePromptOpen = false;
            setPendingPrompt(false);
            refreshLcd();
        }
        else if (digit == 9)
            removeSelectedEffect();
        return;
    }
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
    if (mMixSelectOpen || mPages.confirm.isOpen() || mSavePageOpen || mProjectListOpen || mExportPageOpen ||
        mMappingPageOpen || mHistoryPageOpen || mClockPageOpen || mSp1200PageOpen || mTruncatePromptPending ||
        mDeletePromptPending || mEraseState != 0 || mCopyState != 0 || mNormalizePromptPending ||
        mResamplePromptPending || mMultiPageOpen)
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
    if (mMixSelectOpen || mPages.confirm.isOpen() || mSavePageOpen || mProjectListOpen || mExportPageOpen ||
        mMappingPageOpen || mHistoryPageOpen || mClockPageOpen || mSp1200PageOpen || mTruncatePromptPending ||
        mDeletePromptPending || mEraseState != 0 || mCopyState != 0 || mNormalizePromptPending ||
        mResamplePromptPending || mMultiPageOpen || mPages.tempo.isActive())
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
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() != MenuNavigationManager::noMenu)
        mMenuNav->closeMenu();
}

void MasterControlComponent::setArrowAutoRepeat(bool on)
{
    mLeftButton->setAutoRepeat(on, repeatDelayMs, repeatIntervalMs);
    mRightButton->setAutoRepeat(on, repeatDelayMs, repeatIntervalMs);
}

void MasterControlComponent::cancelEverythingForSegmentPrompt()
{
    if (mTruncatePromptPending)
    {
        mTruncatePromptPending = false;
        setPendingPrompt(false);
    }
    mDeletePromptPending = false;
    mDeletePad = -1;
    mNormalizePromptPending = false;
    mNormalizePad = -1;
    mResamplePromptPending = false;
    mResamplePad = -1;
    mMultiPageOpen = false;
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
    mEraseState = 1;
    mPages.eraseSegment.clear();
    mErasePad = -1;
    mEraseSegment = -1;
    drawErasePage();
}

void MasterControlComponent::beginCopySegmentPrompt()
{
    if (mSequencerState == nullptr)
        return;
    cancelEverythingForSegmentPrompt();
    mEraseState = 0;
    mErasePad = -1;
    mEraseSegment = -1;
    mCopyState = 1;
    mPages.copySegment.clear();
    mCopySource = -1;
    mCopyDestination = -1;
    mCopySourceEmptyShown = false;
    mCopyNoticeTimer.reset();
    drawCopyPage();
}

void MasterControlComponent::onPadPressedDuringPrompt(int pad)
{
    if (mEraseState == 0 || pad < 0 || pad > 31)
        return;
    if (mPadManager != nullptr)
        if (const auto* multi = mPadManager->bankMultiMode(pad / 8);
            multi != nullptr && multi->getActiveMode() != 0)
            pad = (pad / 8) * 8 + multi->getSourcePad();
    mErasePad = pad;
    mEraseSegment = mSequencerState != nullptr ? mSequencerState->getActiveSegment() : 1;
    mEraseState = 3;
    drawErasePage();
}
