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

namespace ovra::ui
{
// Each block tears down what the new mode does not share, and the tests look at the new mode
// alone. The clean-up calls therefore also run when the thing they end was not active. The refresh
// comes last so that it sees none of the old state.
void MasterControlComponent::performanceModeChanged(int mode)
{
    if (mode != FaderMode::masterEffectsMode && mode != FaderMode::padEffectsMode)
    {
        // The pending flag is dropped while the prompt still counts as open; after closePage this
        // test would no longer hold.
        if (isPageOpen(Page::effectRemovePrompt))
            setPendingPrompt(false);
        closePage(Page::effectBrowser);
        closePage(Page::effectRemovePrompt);
    }
    if (mode != FaderMode::truncateMode)
        mPages.truncate.end();
    if (mode != FaderMode::channelAssignMode)
        mPages.channel.clear();
    if (mode == FaderMode::samplingMode)
    {
        abandonPadActionPrompts();
        closePage(Page::multiMode);
        mPages.multi.close();
        mSampling.enterMode();
    }
    else
        mSampling.leaveMode();
    if (mode != FaderMode::neutralMode)
    {
        closePage(Page::erase);
        closePage(Page::copy);
        mPages.copy.end();
        mSegments.endCopyNotice();
        if (isPageOpen(Page::liveEraseHint) && services.sequence.liveEraseStopCallback)
            services.sequence.liveEraseStopCallback();
    }
    if (mode != FaderMode::neutralMode && mPages.tempo.isActive())
    {
        // Auto-repeat of the arrows is switched off along with the tempo entry, so a held arrow
        // does not go on repeating in the new mode.
        mPages.tempo.end();
        setArrowAutoRepeat(false);
    }
    refreshLcd();
}

//==============================================================================

void MasterControlComponent::listPageDigit(Page page, int digit)
{
    if (page == Page::projectList)
        return mDisk.projectListDigit(digit);
    if (page == Page::mappingList)
        return mMapping.digit(digit);
    // Pages other than the project and mapping lists end up here, so a new list page needs its own
    // test above.
    return mHistory.digit(digit);
}

void MasterControlComponent::navigateList(Page page, PageAction action)
{
    switch (action)
    {
        case PageAction::cancel:
            closePage(page);
            // Leaving a list that was reached from a menu closes the menu too. Without a menu the
            // home page is drawn.
            if (isMenuOpen())
                return closeOpenMenu();
            return refreshHomePage();
        case PageAction::confirm:
            // Enter takes the same path as the digit 9, so a list handles both in one place.
            return listPageDigit(page, 9);
        case PageAction::stepBack:
        case PageAction::stepForward:
        {
            // Bound by reference, because the step has to move the stored list that the refresh
            // then draws.
            auto& list = page == Page::projectList   ? mPages.projectList
                         : page == Page::mappingList ? mPages.mappingList
                                                     : mPages.historyList;
            list.step(action == PageAction::stepBack ? -1 : 1);
            return refreshLcd();
        }
        default:
            return;
    }
}

//==============================================================================
void MasterControlComponent::confirmDeleteSound()
{
    if (!isPageOpen(Page::deletePrompt))
        return;
    // The page is closed and the pad taken out of the shared state before the loader is called. If
    // that call leads back to this panel, it finds no open prompt and cannot delete a second time.
    closePage(Page::deletePrompt);
    const int pad = mPages.deletePad;
    const bool fromMenu = mPages.deleteFromMenu;
    mPages.deletePad = -1;
    mPages.deleteFromMenu = false;
    if (pad >= 0 && mModels.sampleLoader != nullptr)
        mModels.sampleLoader->deletePadSample(pad);
    // A delete that came from the menu, or that was confirmed inside selectHighlightedNow, closes
    // the menu as well. Otherwise the display is just refreshed.
    if (fromMenu || mSelectingNow)
        return closeOpenMenu();
    refreshLcd();
}

void MasterControlComponent::confirmPadResample()
{
    if (!isPageOpen(Page::resamplePrompt))
        return;
    closePage(Page::resamplePrompt);
    const int pad = mPages.resamplePad;
    mPages.resamplePad = -1;
    if (pad >= 0)
        services.pads.verbs->onResamplePad(pad);
    refreshLcd();
}

// Gives the number of the highlighted set-up item while it awaits a yes or no, and 0 when there is
// none. Item 13 gives 13 if it is marked as needing confirmation, otherwise 0.
int MasterControlComponent::pendingSetupItem() const
{
    if (mModels.menuNav == nullptr || mModels.menuNav->getCurrentMenu() != frontpanel::MenuNavigationManager::setupMenu ||
        !mModels.menuNav->isChoicePending())
        return 0;
    const auto* item = mModels.menuNav->highlightedItem();
    return item != nullptr && item->needsConfirm ? item->number : 0;
}

void MasterControlComponent::selectHighlightedNow()
{
    if (!isMenuOpen())
        return;
    const auto* item = mModels.menuNav->highlightedItem();
    if (item == nullptr)
        return;
    // The earlier value is put back rather than false, so a nested call does not clear the flag
    // for the outer one.
    const bool previous = mSelectingNow;
    mSelectingNow = true;
    mModels.menuNav->selectHighlighted();
    mSelectingNow = previous;
}

void MasterControlComponent::confirmExitMultiItem()
{
    if (mModels.menuNav == nullptr)
        return;
    if (isMenuOpen() && mModels.menuNav->listenerCount() > 0)
        mModels.menuNav->selectHighlighted();
    // The selection just made may itself have opened the exit question. It is then answered with
    // yes at once, so the user is not asked twice; otherwise the menu simply closes.
    if (isPageOpen(Page::multiMode) && mPages.multi.kind == SetupItem::exitMultiItem)
        return mMulti.answer(true);
    closeOpenMenu();
}
} // namespace ovra::ui

//==============================================================================
