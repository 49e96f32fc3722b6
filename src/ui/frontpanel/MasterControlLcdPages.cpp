// Which page the LCD shows: the precedence of refreshLcd, the output-gain readout, the song step
// editor and menu pages, transient messages, the yes/no prompt, the echo of the menus' numeric
// entry and what the panel does when a menu opens, closes or moves its highlight.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/IPadManager.h"

#include "frontpanel/LcdTexts.h"

namespace ovra::ui
{
namespace
{
// The set-up item whose page a fader mode from truncate to the per-pad effects belongs to.
int setupItemOfMode(int mode)
{
    using FaderMode = MasterControlComponent::FaderMode;
    using SetupItem = MasterControlComponent::SetupItem;
    // Modes without a set-up item of their own, sampling among them, give -1. highlightChanged
    // tests for that before it compares item numbers.
    switch (mode)
    {
        case FaderMode::truncateMode:
            return SetupItem::truncateItem;
        case FaderMode::channelAssignMode:
            return SetupItem::channelAssignItem;
        case FaderMode::envelopeMode:
            return SetupItem::envelopeItem;
        case FaderMode::filterMode:
            return SetupItem::filtersItem;
        case FaderMode::masterEffectsMode:
            return SetupItem::masterEffectsItem;
        case FaderMode::padEffectsMode:
            return SetupItem::padEffectsItem;
        default:
            return -1;
    }
}
} // namespace

// The first test that matches draws its page and returns, so the order of the tests is the
// priority. Moving a block changes which page wins when several states are active at once.
void MasterControlComponent::refreshLcd()
{
    // The readout outranks everything and changes no page state, so the first refresh after the
    // drag brings back whatever was showing before.
    if (mMixKnobDragging)
    {
        mLcd->clear();
        mLcd->setBlinking(false);
        mLcd->setLine(1, ovra::frontpanel::outputGainReadout(mMixVolumeKnob->getValue()), lcdCentre);
        return;
    }
    if (isPageOpen(Page::liveEraseHint))
        return drawPage(Page::liveEraseHint);
    if (mModels.songEditor != nullptr && mModels.songEditor->active)
    {
        const auto page = mModels.songEditor->render();
        mLcd->clear();
        for (int row = 0; row < LCDDisplayComponent::rows; ++row)
            mLcd->setLine(row, page.lines[static_cast<size_t>(row)], lcdCentre);
        // The display has 20 columns and 4 rows, so a cursor reported outside them is held at the
        // nearest edge. Blinking follows the cursor's visibility, which also ends a blink left by
        // an earlier page.
        if (page.cursorVisible)
            mLcd->setCursor(juce::jlimit(0, 19, page.cursorColumn), juce::jlimit(0, 3, page.cursorRow));
        mLcd->setBlinking(page.cursorVisible);
        return;
    }
    if (const auto page = mPages.openPages.pageOverFaderPages())
        return drawPage(*page);

    // A refresh that gets this far ends the four pad prompts and forgets their pads. Code that
    // wants such a prompt to stay up must not call refreshLcd merely to repaint.
    abandonPadActionPrompts();
    if (mModels.menuNav == nullptr)
        return;

    // The mode is looked at twice. The pages in this first switch outrank the yes/no prompt and
    // the document pages, while the screens in the second switch give way to both.
    const int mode = faderMode();
    switch (mode)
    {
        case FaderMode::truncateMode:
            return drawStartEndPage();
        case FaderMode::channelAssignMode:
            return drawChannelAssignPage();
        case FaderMode::envelopeMode:
            return drawEnvelopePage();
        case FaderMode::filterMode:
            return drawFilterPage();
        case FaderMode::masterEffectsMode:
            return drawMasterFxPage();
        case FaderMode::padEffectsMode:
            return drawPadFxPage();
        case FaderMode::samplingMode:
            return mSampling.draw();
        default:
            break;
    }
    if (mPages.confirm.isOpen())
        return drawConfirmPage();
    if (const auto page = mPages.openPages.documentPage())
        return drawPage(*page);
    switch (mode)
    {
        case FaderMode::quantizeScreen:
            return mSetup.drawQuantizePage();
        case FaderMode::segmentLengthScreen:
            return mSetup.drawSegmentLengthPage();
        case FaderMode::timeSignatureScreen:
            return mSetup.drawTimeSignaturePage();
        case FaderMode::swingScreen:
            return mSetup.drawSwingPage();
        case FaderMode::countInScreen:
            return mSetup.drawCountInPage();
        default:
            break;
    }
    if (isMenuOpen())
    {
        // The highlight has moved since the menu opened exactly when a choice is pending.
        if (mModels.menuNav->isChoicePending())
            return drawMenuItemPage(mModels.menuNav->getCurrentMenu(), mModels.menuNav->getHighlightIndex());
        return drawMenuPage(mModels.menuNav->getCurrentMenu());
    }
    // Modes that neither switch handled show their fader bars, but an open menu has already taken
    // precedence over them.
    if (mode != FaderMode::neutralMode)
        return drawFaderBarsPage(mode);
    refreshHomePage();
}

void MasterControlComponent::drawPage(Page page)
{
    switch (page)
    {
        case Page::mixSelect:
            return mMixes.drawList();
        case Page::save:
            return mDisk.drawSavePage();
        case Page::projectList:
            return mDisk.drawProjectListPage();
        case Page::exportProgress:
            return mDisk.drawExportProgressPage();
        case Page::mappingList:
            return mMapping.draw();
        case Page::history:
            return mHistory.draw();
        case Page::midiClock:
            return mSync.drawClockPage();
        case Page::machineMode:
            return mSync.drawMachineModePage();
        case Page::erase:
            return mSegments.drawErasePage();
        case Page::copy:
            return mSegments.drawCopyPage();
        case Page::multiMode:
            return mMulti.draw();
        case Page::liveEraseHint:
            return mLcdWriter.writePrompt(ovra::frontpanel::liveEraseHintRows());
        case Page::truncatePrompt:
        case Page::deletePrompt:
        case Page::normalizePrompt:
        case Page::resamplePrompt:
        case Page::effectBrowser:
        case Page::effectRemovePrompt:
            // Drawn once when they open, or by their fader page.
            return;
    }
}

void MasterControlComponent::abandonPadActionPrompts()
{
    for (const auto page :
         {Page::truncatePrompt, Page::deletePrompt, Page::normalizePrompt, Page::resamplePrompt})
        closePadPrompt(page);
}

// Clears what the prompt remembers and then closes its page. A page with no case here is just
// closed.
void MasterControlComponent::closePadPrompt(Page page)
{
    switch (page)
    {
        case Page::truncatePrompt:
            // The pending flag also serves the effect removal prompt, and this function runs on
            // many refreshes. Without the test, closing a truncate prompt that was never open
            // would clear the flag for the other one. The test must precede closePage, after which
            // it would fail.
            if (isPageOpen(page))
                setPendingPrompt(false);
            break;
        case Page::deletePrompt:
            // A pad of -1 means none; confirmDeleteSound deletes nothing for a negative pad.
            mPages.deletePad = -1;
            mPages.deleteFromMenu = false;
            break;
        case Page::normalizePrompt:
            mPages.normalizePad = -1;
            break;
        case Page::resamplePrompt:
            mPages.resamplePad = -1;
            break;
        default:
            break;
    }
    closePage(page);
}

//==============================================================================
void MasterControlComponent::drawMenuPage(int menu)
{
    if (mModels.menuNav == nullptr)
        return;
    // Numbers outside 1 to 4 fall back to the set-up menu, so 0 or 7 is looked up as setupMenu
    // rather than cast to an id that does not exist.
    const auto id = menu >= 1 && menu <= 4 ? static_cast<frontpanel::MenuNavigationManager::MenuId>(menu)
                                           : frontpanel::MenuNavigationManager::setupMenu;
    // The sample menu has no page with a number range. It goes straight to its highlighted item.
    if (id == frontpanel::MenuNavigationManager::sampleMenu)
        return drawMenuItemPage(id, mModels.menuNav->getHighlightIndex());
    const auto* table = mModels.menuNav->menu(id);
    mLcd->clear();
    mLcd->setBlinking(false);
    mLcd->setLine(0, table->title, lcdCentre);
    mLcd->setLine(1, "[" + juce::String(table->minNumber) + "-" + juce::String(table->maxNumber) + "]",
                  lcdCentre);
}

void MasterControlComponent::drawMenuItemPage(int menu, int index)
{
    // A negative index means no item is highlighted, and the display is left as it is. The same
    // holds for an index past the end of the table.
    if (mModels.menuNav == nullptr || index < 0)
        return;
    const auto id = menu >= 1 && menu <= 4 ? static_cast<frontpanel::MenuNavigationManager::MenuId>(menu)
                                           : frontpanel::MenuNavigationManager::setupMenu;
    const auto* table = mModels.menuNav->menu(id);
    if (index >= static_cast<int>(table->items.size()))
        return;
    const auto& item = table->items[static_cast<size_t>(index)];
    const auto numberRow = "<  " + juce::String(item.number) + "  >";

    if (id == frontpanel::MenuNavigationManager::sampleMenu)
    {
        mLcd->clear();
        mLcd->setBlinking(false);
        mLcd->setLine(0, table->title, lcdCentre);
        mLcd->setLine(1, "<" + item.label + ">", lcdCentre);
        mLcd->setLine(3, "(Enter = Choose)", lcdCentre);
        return;
    }
    if (id == frontpanel::MenuNavigationManager::setupMenu)
    {
        mLcd->clear();
        mLcd->setBlinking(false);
        // An item's own prompt comes first. Items 13 and 20 have fixed questions that apply when
        // they carry no prompt, and the remaining items show their label without a question.
        if (item.prompt.isNotEmpty())
        {
            mLcd->setLine(0, item.prompt, lcdCentre);
            mLcd->setLine(1, "(yes/no)", lcdCentre);
        }
        else if (item.number == 13)
        {
            mLcd->setLine(0, item.label, lcdCentre);
            mLcd->setLine(1, "Confirm? (y/n)", lcdCentre);
        }
        else if (item.number == 20)
        {
            mLcd->setLine(0, "Delete Pad " + selectedPadLabel(mModels.padManager) + "?", lcdCentre);
            mLcd->setLine(1, "(yes/no)", lcdCentre);
        }
        else
            mLcd->setLine(0, item.label, lcdCentre);
        mLcd->setLine(3, numberRow, lcdCentre);
        return;
    }
    mLcd->setBlinking(false);
    if (item.needsConfirm)
    {
        auto question = item.label + "?";
        // Item 6 of the disk menu names the active bank in its question, read when the page is
        // drawn. Without a pad manager it names bank A.
        if (id == frontpanel::MenuNavigationManager::diskMenu && item.number == 6)
            question = "Clear Bank " +
                       (mModels.padManager != nullptr ? ovra::frontpanel::bankLetter(mModels.padManager->getActiveBank())
                                               : juce::String("A")) +
                       "?";
        mLcd->clear();
        mLcd->setLine(0, question, lcdCentre);
        mLcd->setLine(1, "(yes/no)", lcdCentre);
        mLcd->setLine(3, numberRow, lcdCentre);
        return;
    }
    mLcd->setLine(1, "[" + juce::String(table->minNumber) + "-" + juce::String(table->maxNumber) + "]",
                  lcdCentre);
    mLcd->setLine(3, "< " + juce::String(item.number) + ": " + item.label + " >", lcdCentre);
}

//==============================================================================
void MasterControlComponent::showConfirmPrompt(const juce::String& title, const juce::String& subject,
                                               std::function<void()> onYes, std::function<void()> onNo)
{
    // A message still showing is ended before the prompt is opened, so the two do not compete for
    // the display.
    if (isTransientShowing())
        mLcdWriter.endTransient();
    mPages.confirm.open(title, subject, std::move(onYes), std::move(onNo));
    // Drawn directly, not through refreshLcd, which places the song editor and several fader pages
    // ahead of the prompt and might not show it.
    drawConfirmPage();
    if (onPromptOpened)
        onPromptOpened();
}

void MasterControlComponent::drawConfirmPage()
{
    mLcdWriter.writeCentred(mPages.confirm.rows());
}

void MasterControlComponent::answerConfirmPrompt(bool yes)
{
    if (!mPages.confirm.isOpen())
        return;
    // The chosen action is held in a local, so it stays alive while it runs even if it opens
    // another prompt or destroys this component.
    const auto action = mPages.confirm.answer(yes);
    juce::WeakReference<MasterControlComponent> self(this);
    if (action)
        action();
    // The action may have deleted the component, so the weak reference has to be tested before any
    // member is read. After that, a busy list, a running restore or a transient message keeps the
    // display it has drawn.
    if (self == nullptr || mDisk.isListBusy() || mPages.undoHistory.isRestoring() || isTransientShowing())
        return;
    if (isPageOpen(Page::save))
        return mDisk.drawSavePage();
    refreshLcd();
}

//==============================================================================
void MasterControlComponent::digitAccepted(int digit, int position)
{
    if (mModels.menuNav == nullptr)
        return;
    const int digits = mModels.menuNav->numpad().getMaxDigits();
    // The first digit replaces the menu page with a bare title row. Later digits are added to the
    // row that is already there.
    if (position == 0)
    {
        mLcd->clear();
        if (const auto* table = mModels.menuNav->menu(mModels.menuNav->getCurrentMenu()))
            mLcd->setLine(0, table->title, lcdCentre);
    }
    // The entry is centred as a field of its full length. Two digits land in columns 9 and 10;
    // three start at (20 - 3) / 2 = 8.
    const int column = (20 - digits) / 2 + position;
    if (column <= 19)
        mLcd->setCell(column, 1, static_cast<juce::juce_wchar>('0' + digit));
    // A full entry needs no cursor. Otherwise the cursor blinks one cell to the right of the digit
    // just written: after the first of two digits, in column 10.
    if (mModels.menuNav->numpad().getDigitCount() >= digits)
        mLcd->setBlinking(false);
    else
    {
        mLcd->setCursor(juce::jlimit(0, 19, column + 1), 1);
        mLcd->setBlinking(true);
    }
}

void MasterControlComponent::valueCommitted(int)
{
    mLcd->setBlinking(false);
}

void MasterControlComponent::entryCancelled()
{
    mLcd->setBlinking(false);
}

void MasterControlComponent::entryReset()
{
    // The first digit wiped the menu's page, so an abandoned entry has to draw it again.
    if (isMenuOpen())
        drawMenuPage(mModels.menuNav->getCurrentMenu());
}

// Closes each page together with the state behind it, so that no half-finished entry survives a
// menu move. It draws nothing itself: menuChanged and highlightChanged choose the next page. The
// yes/no prompt is not touched here.
void MasterControlComponent::endPendingEntries()
{
    abandonPadActionPrompts();
    closePage(Page::multiMode);
    mPages.multi.close();
    closePage(Page::erase);
    mPages.erase.end();
    closePage(Page::copy);
    mPages.copy.end();
}

void MasterControlComponent::menuChanged(frontpanel::MenuNavigationManager::MenuId menu)
{
    const bool opened = menu != frontpanel::MenuNavigationManager::noMenu;
    endPendingEntries();
    // Opening a menu counts as answering no, so the prompt's no action runs, unless the open pages
    // ask for the prompt to be kept.
    if (opened && mPages.confirm.isOpen() && !mPages.openPages.keepsPromptOnMenu())
        answerConfirmPrompt(false);
    if (isPageOpen(Page::liveEraseHint) && services.sequence.liveEraseStopCallback)
        services.sequence.liveEraseStopCallback();
    closePage(Page::mixSelect);
    if (opened)
    {
        // The song editor and tempo entry give way when a menu opens. When a menu closes they are
        // left running.
        if (mModels.songEditor != nullptr && mModels.songEditor->active)
            leaveSongEditor();
        if (mPages.tempo.isActive())
            endTempoEntry();
    }
    const int mode = faderMode();
    // Opening a menu ends whichever fader mode is on; closing one ends just those from truncate to
    // sampling. That range is compared by value, so the order of the enumerators matters. Nothing
    // is reset while a selection is in progress, because the mode may be the one the chosen item
    // has just switched on.
    if (mode != FaderMode::neutralMode && mModels.menuNav != nullptr && !mModels.menuNav->isSelectionInProgress() &&
        (opened || (mode >= FaderMode::truncateMode && mode <= FaderMode::samplingMode)))
        setFaderModeToNeutral();

    closeDocumentPages();
    closePage(Page::midiClock);
    mPages.clockRow = 0;
    closePage(Page::machineMode);

    if (opened)
        return drawMenuPage(menu);
    // When a choice closes the menu and has put up a message, that message stays instead of being
    // overwritten by a refresh.
    if (mModels.menuNav != nullptr && mModels.menuNav->isSelectionInProgress() && isTransientShowing())
        return;
    refreshLcd();
}

void MasterControlComponent::highlightChanged(frontpanel::MenuNavigationManager::MenuId menu, int index)
{
    // Moving the highlight leaves the page opened from the item before it. The MIDI menu does the
    // same below for its clock and mapping pages.
    if (menu == frontpanel::MenuNavigationManager::setupMenu)
        closePage(Page::machineMode);
    if (menu == frontpanel::MenuNavigationManager::midiMenu)
    {
        closePage(Page::midiClock);
        mPages.clockRow = 0;
        closePage(Page::mappingList);
    }
    endPendingEntries();
    const int mode = faderMode();
    if (setupItemOfMode(mode) >= 0)
    {
        const auto* table =
            mModels.menuNav != nullptr ? mModels.menuNav->menu(frontpanel::MenuNavigationManager::setupMenu) : nullptr;
        // The index is a position in the table, not an item number, so it is range-checked and
        // then turned into a number. If the highlight lands on the item that owns the active mode,
        // the mode stays and its page is redrawn. On another item the mode goes back to neutral
        // and that item's page is shown.
        if (menu == frontpanel::MenuNavigationManager::setupMenu && table != nullptr && index >= 0 &&
            index < static_cast<int>(table->items.size()) &&
            table->items[static_cast<size_t>(index)].number == setupItemOfMode(mode))
            return refreshLcd();
        setFaderModeToNeutral();
    }
    drawMenuItemPage(menu, index);
}

void MasterControlComponent::bankChanged(int)
{
    // The multi-mode page does not survive a change of bank; the display returns to the set-up
    // menu's page. The mix list is dropped as well, and its menu closes with it.
    if (isPageOpen(Page::multiMode))
    {
        closePage(Page::multiMode);
        mPages.multi.close();
        if (mModels.menuNav != nullptr)
            return drawMenuPage(frontpanel::MenuNavigationManager::setupMenu);
    }
    if (isPageOpen(Page::mixSelect))
    {
        closePage(Page::mixSelect);
        closeOpenMenu();
        return;
    }
    if (faderMode() != FaderMode::neutralMode)
        refreshLcd();
}

void MasterControlComponent::closeDocumentPages()
{
    mDisk.closeSavePage();
    closePage(Page::projectList);
    // The busy flag has to fall with the list, since answerConfirmPrompt skips its redraw for as
    // long as it is set.
    mDisk.setListBusy(false);
    closePage(Page::exportProgress);
    closePage(Page::mappingList);
    closePage(Page::history);
}
} // namespace ovra::ui
