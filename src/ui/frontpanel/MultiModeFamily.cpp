/*
 * Asks a yes/no question on the LCD for each multi-mode item of the set-up menu and carries out
 * the answer. open() records the item and its bank in the page model, stepPitch() moves the scale
 * choice, and answer() closes the page before acting on the recorded item. The performance manager
 * makes the change and returns a status that decides between closing the menu and showing a
 * message. The list of pitch choices is worked out anew each time, so the same index can mean a
 * different entry once the restore entry appears or goes.
 */
#include "ui/frontpanel/MultiModeFamily.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/MultiPitchScales.h"
#include "model/PadNumbering.h"
#include "performance/PerformanceModeManager.h"
#include "ui/frontpanel/PanelLcd.h"
#include "ui/kit/LCDDisplayComponent.h"

#include "frontpanel/LcdPageModel.h"
#include "frontpanel/LcdTexts.h"
#include "frontpanel/MenuNavigationManager.h"

namespace ovra::ui
{
using frontpanel::Page;
using MultiSetupItem = frontpanel::MenuNavigationManager::SetupItem;

MultiModeFamily::MultiModeFamily(frontpanel::LcdPageModel& pages, PanelLcd& lcd, const PanelModels& models,
                                 Panel panel)
    : mPages(pages)
    , mLcd(lcd)
    , mModels(models)
    , mPanel(std::move(panel))
{
}

juce::String MultiModeFamily::selectedPad() const
{
    return mModels.padManager != nullptr ? frontpanel::padLabel(mModels.padManager->getSelectedPad())
                                         : juce::String("A1");
}

void MultiModeFamily::resetMenu()
{
    if (mModels.menuNav != nullptr)
        mModels.menuNav->resetHighlight();
}

void MultiModeFamily::stepPitch(int delta)
{
    // The choice stops at both ends instead of wrapping: with 8 choices, a step up from 7 stays at
    // 7.
    mPages.multi.pitchChoice = juce::jlimit(0, pitchChoiceCount() - 1, mPages.multi.pitchChoice + delta);
    draw();
}

void MultiModeFamily::open(int item)
{
    const int bank =
        mModels.padManager != nullptr ? ovra::bankOfPad(mModels.padManager->getSelectedPad()) : -1;
    const auto* multi = mModels.padManager != nullptr ? mModels.padManager->bankMultiMode(bank) : nullptr;
    // A bank can have a multi-mode object whose mode is 0, which counts as not being in
    // multi-mode. Without a pad manager the object is null and the bank counts as free too.
    const bool bankInMulti = multi != nullptr && multi->getActiveMode() != 0;
    // The range test needs the item constants from multiChopItem to multiLevelItem to stay
    // consecutive.
    if (item >= MultiSetupItem::multiChopItem && item <= MultiSetupItem::multiLevelItem)
    {
        // An occupied bank is refused before the page opens, so the page model keeps its state.
        if (mModels.performance != nullptr && bankInMulti)
            return showBankHasMultiMode(bank);
        mPages.openPages.open(Page::multiMode);
        mPages.multi.open(item, bank);
        if (item == MultiSetupItem::multiPitchItem)
            mPages.multi.pitchChoice = 0;
        return draw();
    }
    if (item == MultiSetupItem::exitMultiItem)
    {
        // Leaving needs a bank that is in multi-mode; otherwise no question is asked and just the
        // menu highlight is reset.
        if (mModels.performance != nullptr && bankInMulti)
        {
            mPages.openPages.open(Page::multiMode);
            mPages.multi.open(MultiSetupItem::exitMultiItem, bank);
            return draw();
        }
        resetMenu();
    }
}

void MultiModeFamily::showBankHasMultiMode(int bank)
{
    mLcd.showLines({"Bank " + frontpanel::bankLetter(bank) + " Has", "Multi-Mode Enabled", juce::String(),
                    "Exit Multi First!"},
                   2000);
}

int MultiModeFamily::pitchChoiceCount() const
{
    if (mModels.padManager == nullptr)
        return 8;
    const int pad = mModels.padManager->getSelectedPad();
    const auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
    if (multi == nullptr)
        return 8;
    // The pad's place in its bank selects the entry, so pad 19 looks up 3. A hit puts the restore
    // entry ahead of the eight scales and makes nine choices.
    return multi->findCacheEntry(pad % 8, 1).has_value() ? 9 : 8;
}

void MultiModeFamily::draw()
{
    mLcd.clear();
    const auto label = selectedPad();
    juce::String rows[4];
    switch (mPages.multi.kind)
    {
        case MultiSetupItem::exitMultiItem:
            rows[0] = "Exit Multi-Mode";
            rows[1] = "Confirm? (y/n)";
            rows[3] = "< 13 >";
            break;
        case MultiSetupItem::multiPitchItem:
        {
            const int restore = pitchChoiceCount() == 9 ? 1 : 0;
            // The count can drop between draws, so the choice is clamped again here: 8 is valid
            // with the restore entry and becomes 7 without it.
            mPages.multi.pitchChoice = juce::jlimit(0, 7 + restore, mPages.multi.pitchChoice);
            // With the restore entry, choice 0 is the restore and choices 1 to 8 are scales 0 to
            // 7, so choice 3 names scale 2. Without it, choice 3 names scale 3.
            const auto choice = restore == 1 && mPages.multi.pitchChoice == 0
                                    ? juce::String("Restore Edits")
                                    : ovra::multiPitchScales()[static_cast<size_t>(juce::jlimit(
                                                                   0, 7, mPages.multi.pitchChoice - restore))]
                                          .name;
            rows[0] = "Multi-Pitch";
            rows[1] = label;
            rows[2] = "< " + choice + " >";
            rows[3] = "Confirm? (y/n)";
            break;
        }
        default:
            rows[0] = mPages.multi.kind == MultiSetupItem::multiChopItem    ? "Multi-Chop"
                      : mPages.multi.kind == MultiSetupItem::multiLevelItem ? "Multi-Level"
                                                                            : "Multi-Mode";
            rows[1] = label;
            rows[3] = "< Confirm? (y/n) >";
            break;
    }
    for (int row = 0; row < 4; ++row)
        mLcd.display().setLine(row, rows[row], lcdCentre);
}

void MultiModeFamily::answer(bool yes)
{
    if (!mPages.openPages.isOpen(Page::multiMode))
        return;
    // The item is copied before the page state is closed, because the rest of the method branches
    // on it.
    const int kind = mPages.multi.kind;
    mPages.openPages.close(Page::multiMode);
    mPages.multi.close();
    if (!yes)
    {
        resetMenu();
        return mPanel.redrawMenu();
    }

    if (kind == MultiSetupItem::exitMultiItem)
    {
        if (mModels.performance == nullptr)
            return resetMenu();
        mModels.performance->exitMultiMode();
        if (mModels.menuNav != nullptr)
            mModels.menuNav->closeMenu();
        return;
    }
    if (kind < MultiSetupItem::multiChopItem || kind > MultiSetupItem::multiLevelItem)
    {
        mLcd.showMessage("Coming Soon", PanelLcd::messageMs);
        return resetMenu();
    }
    if (mModels.performance == nullptr || mModels.padManager == nullptr)
        return resetMenu();

    performance::PerformanceModeManager::MultiResult result;
    if (kind == MultiSetupItem::multiChopItem)
        result = mModels.performance->enableMultiChop();
    else if (kind == MultiSetupItem::multiLevelItem)
        result = mModels.performance->enableMultiLevel();
    else
    {
        const bool restoreOffered = pitchChoiceCount() == 9;
        // The choice is read after multi.close() has run, so close() has to leave pitchChoice
        // untouched.
        const int choice = mPages.multi.pitchChoice;
        // This must match the mapping in draw(), or the scale performed would differ from the one
        // shown. With the restore entry, choice 4 enables scale 3, and choice 0 passes true to ask
        // for the restore.
        if (restoreOffered)
            result = choice == 0 ? mModels.performance->enableMultiPitch(0, true)
                                 : mModels.performance->enableMultiPitch(choice - 1, false);
        else
            result = mModels.performance->enableMultiPitch(choice, false);
    }
    // Status 0 means the mode was enabled and 1 means the pad has no sample. Other values are
    // reported as a bank already in multi-mode, using the bank named in the result.
    if (result.status == 0)
    {
        if (mModels.menuNav != nullptr)
            mModels.menuNav->closeMenu();
        else
            mPanel.refresh();
        return;
    }
    if (result.status == 1)
        mLcd.showMessage("No sample on Pad " + selectedPad(), PanelLcd::messageMs);
    else
        showBankHasMultiMode(result.bank);
    // The menu stays open at its first item; the message keeps the LCD until it ends.
    resetMenu();
}
} // namespace ovra::ui
