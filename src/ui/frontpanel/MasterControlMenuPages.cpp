// The pages that the menus open, in their first form: the set-up items that switch a fader mode
// or open the multi-mode page, the mix list, the disk, history and MIDI lists, the clock and
// machine mode pages, the sampling mode, the delete and resample prompts, the erase and copy
// prompts. The menu verbs and these pages are completed with the menu pages; the routing order
// that reaches them is final.
#include "ui/frontpanel/MasterControlComponent.h"

#include "engine/ISampleLoader.h"
#include "model/IPadManager.h"
#include "model/SequencerState.h"

#include "frontpanel/LcdTexts.h"

namespace
{
// The fader mode a set-up item switches to, or 0.
int faderModeOfSetupItem(int item)
{
    switch (item)
    {
        case 14:
            return 7;
        case 15:
            return 8;
        case 16:
            return 9;
        case 17:
            return 5;
        case 18:
            return 6;
        case 19:
            return 4;
        default:
            return 0;
    }
}
} // namespace

void MasterControlComponent::submenuSelected(MenuNavigationManager::MenuId menu, int itemNumber)
{
    if (menu == MenuNavigationManager::setupMenu)
    {
        if (itemNumber >= 10 && itemNumber <= 13)
            return openMultiModePage(itemNumber);
        if (const int mode = faderModeOfSetupItem(itemNumber); mode != 0 && mPerformance != nullptr)
        {
            if (mode == 4 && mPadManager != nullptr)
            {
                const int pad = mPadManager->getSelectedPad();
                if (padSampleIdText(mPadManager, pad).isEmpty())
                    return showLcdMessageTransient("No sample on Pad " + padLabel(pad), transientMs);
                mPerformance->setFaderMode(mode);
                mLastTruncatePad = pad;
            }
            else
                mPerformance->setFaderMode(mode);
            return refreshLcd();
        }
        if (itemNumber == 20)
        {
            mDeletePromptPending = true;
            mDeletePad = mPadManager != nullptr ? mPadManager->getSelectedPad() : -1;
            mDeletePromptFromMenu = !mSelectingNow;
            if (mSelectingNow)
                confirmDeleteSound();
            return;
        }
        if (itemNumber == 21)
        {
            mSp1200PageOpen = true;
            return drawSp1200ModePage();
        }
        return;
    }
    if (menu == MenuNavigationManager::midiMenu && itemNumber == 5)
    {
        mClockPageOpen = true;
        mClockPageRow = 0;
        return drawClockPage();
    }
    if (menu == MenuNavigationManager::sampleMenu && mPerformance != nullptr)
    {
        const int pages[6] = {0, 0, 5, 2, 3, 4};
        mSamplingPage = pages[juce::jlimit(0, 5, itemNumber)];
        if (mPerformance->getMode() != 10)
            mPerformance->setFaderMode(10);
        refreshLcd();
    }
}

void MasterControlComponent::performanceModeChanged(int mode)
{
    if (mode != 8 && mode != 9)
    {
        if (mEffectRemovePromptOpen)
            setPendingPrompt(false);
        mEffectBrowserOpen = false;
        mEffectRemovePromptOpen = false;
    }
    if (mode != 4)
        mLastTruncatePad = -1;
    if (mode != 5)
        mChannelDigitCount = 0;
    if (mode == 10)
    {
        abandonPadActionPrompts();
        mMultiPageOpen = false;
        mMultiPageKind = 0;
        mMultiPageBank = -1;
    }
    if (mode != 0 && mTempoEntryActive)
    {
        mTempoEntryActive = false;
        setArrowAutoRepeat(false);
        mTempoDigitCount = 0;
    }
    refreshLcd();
}

//==============================================================================
void MasterControlComponent::drawMixSelectPage()
{
    if (!mMixesTree.isValid())
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Select Mix", alignCentre);
}

void MasterControlComponent::applyHighlightedMix()
{
    mMixSelectOpen = false;
    closeOpenMenu();
    refreshLcd();
}

void MasterControlComponent::drawSavePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Save Project?", alignCentre);
}

void MasterControlComponent::chooseSaveOption()
{
    closeSavePage();
}

void MasterControlComponent::drawListPage(const juce::String& title, int selected, int top, int count)
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, title, alignCentre);
    for (int row = 0; row < 3 && top + row < count; ++row)
        mLcd->setLine(1 + row, juce::String(top + row == selected ? ">" : " ") + juce::String(top + row + 1),
                      0);
}

void MasterControlComponent::navigateList(int key, bool& open, int& selected, int& top, int count, bool busy)
{
    if (busy)
        return;
    if (key == tempoKeyNumber)
    {
        open = false;
        if (isMenuOpen())
            return closeOpenMenu();
        return refreshHomePage();
    }
    if (key == enterKeyNumber)
    {
        if (&open == &mProjectListOpen)
            return projectListDigit(9);
        if (&open == &mMappingPageOpen)
            return mappingListDigit(9);
        return undoHistoryDigit(9);
    }
    selected = key == leftKeyNumber ? juce::jmax(0, selected - 1)
                                    : juce::jmin(juce::jmax(0, count - 1), selected + 1);
    if (selected < top)
        top = selected;
    else if (selected > top + 2)
        top = selected - 2;
    refreshLcd();
}

void MasterControlComponent::projectListDigit(int) {}

void MasterControlComponent::mappingListDigit(int) {}

void MasterControlComponent::undoHistoryDigit(int) {}

bool MasterControlComponent::isClockSourceExternal() const
{
    return mClockSourceSelectable && getClockSource && getClockSource() == "external";
}

void MasterControlComponent::drawClockPage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "MIDI Sync", alignCentre);
}

void MasterControlComponent::changeClockSetting(int) {}

void MasterControlComponent::closeMidiClockPage()
{
    mClockPageOpen = false;
    mClockPageRow = 0;
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() == MenuNavigationManager::midiMenu)
        return closeOpenMenu();
    refreshHomePage();
}

void MasterControlComponent::drawSp1200ModePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "SP-1200 Mode", alignCentre);
}

void MasterControlComponent::stepSp1200Mode(int) {}

void MasterControlComponent::closeSp1200ModePage()
{
    mSp1200PageOpen = false;
    if (mMenuNav != nullptr && mMenuNav->getCurrentMenu() == MenuNavigationManager::setupMenu)
        return closeOpenMenu();
    refreshHomePage();
}

//==============================================================================
void MasterControlComponent::confirmDeleteSound()
{
    if (!mDeletePromptPending)
        return;
    mDeletePromptPending = false;
    const int pad = mDeletePad;
    const bool fromMenu = mDeletePromptFromMenu;
    mDeletePad = -1;
    mDeletePromptFromMenu = false;
    if (pad >= 0 && mSampleLoader != nullptr)
        mSampleLoader->deletePadSample(pad);
    if (fromMenu || mSelectingNow)
        return closeOpenMenu();
    refreshLcd();
}

void MasterControlComponent::confirmPadResample()
{
    if (!mResamplePromptPending)
        return;
    mResamplePromptPending = false;
    const int pad = mResamplePad;
    mResamplePad = -1;
    if (pad >= 0 && onResamplePad)
        onResamplePad(pad);
    refreshLcd();
}

bool MasterControlComponent::highlightsDeleteSound(const MenuNavigationManager* navigation) const
{
    if (navigation == nullptr || navigation->getCurrentMenu() != MenuNavigationManager::setupMenu ||
        !navigation->isChoicePending())
        return false;
    const auto* item = navigation->highlightedItem();
    return item != nullptr && item->needsConfirm && item->number == 20;
}

bool MasterControlComponent::highlightsSetupItem13(const MenuNavigationManager* navigation) const
{
    if (navigation == nullptr || navigation->getCurrentMenu() != MenuNavigationManager::setupMenu ||
        !navigation->isChoicePending())
        return false;
    const auto* item = navigation->highlightedItem();
    return item != nullptr && item->needsConfirm && item->number == 13;
}

void MasterControlComponent::selectHighlightedNow()
{
    if (!isMenuOpen())
        return;
    const auto* item = mMenuNav->highlightedItem();
    if (item == nullptr)
        return;
    const bool previous = mSelectingNow;
    mSelectingNow = true;
    mMenuNav->selectHighlighted();
    mSelectingNow = previous;
}

void MasterControlComponent::confirmExitMultiItem()
{
    if (mMenuNav == nullptr)
        return;
    if (isMenuOpen() && mMenuNav->listenerCount() > 0)
        mMenuNav->selectHighlighted();
    if (mMultiPageOpen && mMultiPageKind == 13)
        return answerMultiModePage(true);
    closeOpenMenu();
}

//==============================================================================
void MasterControlComponent::showEraseHint()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "[Live Erase]", 0);
    mLcd->setLine(1, "Hold a pad while", 0);
    mLcd->setLine(2, "recording to erase", 0);
    mLcd->setLine(3, "individual notes", 0);
}

void MasterControlComponent::drawErasePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "[Erase]", 0);
    if (mEraseState == 3 && mErasePad >= 0)
    {
        mLcd->setLine(1, "Pad " + padLabel(mErasePad), 0);
        mLcd->setLine(3, "Enter=erase 7=no", 0);
    }
    else
        mLcd->setLine(1, "Press a pad", 0);
}

void MasterControlComponent::drawCopyPage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "[Copy Segment]", 0);
    mLcd->setLine(1, "Source segment?", 0);
}

bool MasterControlComponent::handleEraseDigit(int digit)
{
    if (mEraseState == 0)
        return false;
    if (digit == 7)
    {
        mEraseState = 0;
        mErasePad = -1;
        refreshLcd();
    }
    return true;
}

bool MasterControlComponent::handleCopyMenuNumpad(int digit)
{
    if (mCopyState == 0)
        return false;
    if (digit == 7)
    {
        mCopyState = 0;
        refreshLcd();
    }
    return true;
}

void MasterControlComponent::executeErase()
{
    mEraseState = 0;
    mErasePad = -1;
    refreshLcd();
}

void MasterControlComponent::copyOrAppendSegment()
{
    mCopyState = 0;
    refreshLcd();
}

//==============================================================================
void MasterControlComponent::refreshSamplingPage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, "Sample Mode", alignCentre);
    mLcd->setLine(1, "Pad " + selectedPadLabel(mPadManager), alignCentre);
}

void MasterControlComponent::onSamplingNavKey(int)
{
    refreshSamplingPage();
}

void MasterControlComponent::enterTempoDigit(int) {}

void MasterControlComponent::commitTempoEntry()
{
    endTempoEntry();
}
