// The multi-mode page (Multi-Chop, Multi-Pitch with its scale, Multi-Level, Exit Multi) and the
// channel-assign page of fader mode 5 with its two typed digits.
#include "ui/frontpanel/MasterControlComponent.h"

#include "model/BankMultiMode.h"
#include "model/IPadManager.h"
#include "model/MultiPitchScales.h"
#include "model/PadParameters.h"
#include "model/PadNumbering.h"

#include "frontpanel/LcdTexts.h"
#include "frontpanel/PadPageTexts.h"

namespace ovra::ui
{
void MasterControlComponent::resetPendingMenu()
{
    if (mModels.menuNav != nullptr)
        mModels.menuNav->resetHighlight();
}

void MasterControlComponent::openMultiModePage(int item)
{
    const int bank = mModels.padManager != nullptr ? ovra::bankOfPad(mModels.padManager->getSelectedPad()) : -1;
    const auto* multi = mModels.padManager != nullptr ? mModels.padManager->bankMultiMode(bank) : nullptr;
    const bool bankInMulti = multi != nullptr && multi->getActiveMode() != 0;
    if (item >= SetupItem::multiChopItem && item <= SetupItem::multiLevelItem)
    {
        if (mModels.performance != nullptr && bankInMulti)
            return showBankHasMultiMode(bank);
        openPage(Page::multiMode);
        mPages.multi.open(item, bank);
        if (item == SetupItem::multiPitchItem)
            mPages.multi.pitchChoice = 0;
        return drawMultiModePage();
    }
    if (item == SetupItem::exitMultiItem)
    {
        if (mModels.performance != nullptr && bankInMulti)
        {
            openPage(Page::multiMode);
            mPages.multi.open(SetupItem::exitMultiItem, bank);
            return drawMultiModePage();
        }
        resetPendingMenu();
    }
}

void MasterControlComponent::showBankHasMultiMode(int bank)
{
    showLcdLinesTransient({"Bank " + ovra::frontpanel::bankLetter(bank) + " Has", "Multi-Mode Enabled",
                           juce::String(), "Exit Multi First!"},
                          2000);
}

int MasterControlComponent::multiPitchChoiceCount() const
{
    if (mModels.padManager == nullptr)
        return 8;
    const int pad = mModels.padManager->getSelectedPad();
    const auto* multi = mModels.padManager->bankMultiMode(ovra::bankOfPad(pad));
    if (multi == nullptr)
        return 8;
    return multi->findCacheEntry(pad % 8, 1).has_value() ? 9 : 8;
}

void MasterControlComponent::drawMultiModePage()
{
    mLcd->clear();
    mLcd->setBlinking(false);
    const auto label = selectedPadLabel(mModels.padManager);
    juce::String rows[4];
    switch (mPages.multi.kind)
    {
        case SetupItem::exitMultiItem:
            rows[0] = "Exit Multi-Mode";
            rows[1] = "Confirm? (y/n)";
            rows[3] = "< 13 >";
            break;
        case SetupItem::multiPitchItem:
        {
            const int restore = multiPitchChoiceCount() == 9 ? 1 : 0;
            mPages.multi.pitchChoice = juce::jlimit(0, 7 + restore, mPages.multi.pitchChoice);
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
            rows[0] = mPages.multi.kind == SetupItem::multiChopItem    ? "Multi-Chop"
                      : mPages.multi.kind == SetupItem::multiLevelItem ? "Multi-Level"
                                                         : "Multi-Mode";
            rows[1] = label;
            rows[3] = "< Confirm? (y/n) >";
            break;
    }
    for (int row = 0; row < 4; ++row)
        mLcd->setLine(row, rows[row], 1);
}

void MasterControlComponent::answerMultiModePage(bool yes)
{
    if (!isPageOpen(Page::multiMode))
        return;
    const int kind = mPages.multi.kind;
    closePage(Page::multiMode);
    mPages.multi.close();
    if (!yes)
    {
        resetPendingMenu();
        if (isMenuOpen())
            drawMenuPage(mModels.menuNav->getCurrentMenu());
        return;
    }

    if (kind == SetupItem::exitMultiItem)
    {
        if (mModels.performance == nullptr)
            return resetPendingMenu();
        mModels.performance->exitMultiMode();
        if (mModels.menuNav != nullptr)
            mModels.menuNav->closeMenu();
        return;
    }
    if (kind < SetupItem::multiChopItem || kind > SetupItem::multiLevelItem)
    {
        showLcdMessageTransient("Coming Soon", transientMs);
        return resetPendingMenu();
    }
    if (mModels.performance == nullptr || mModels.padManager == nullptr)
        return resetPendingMenu();

    performance::PerformanceModeManager::MultiResult result;
    if (kind == SetupItem::multiChopItem)
        result = mModels.performance->enableMultiChop();
    else if (kind == SetupItem::multiLevelItem)
        result = mModels.performance->enableMultiLevel();
    else
    {
        const bool restoreOffered = multiPitchChoiceCount() == 9;
        const int choice = mPages.multi.pitchChoice;
        if (restoreOffered)
            result = choice == 0 ? mModels.performance->enableMultiPitch(0, true)
                                 : mModels.performance->enableMultiPitch(choice - 1, false);
        else
            result = mModels.performance->enableMultiPitch(choice, false);
    }
    if (result.status == 0)
    {
        if (mModels.menuNav != nullptr)
            mModels.menuNav->closeMenu();
        else
            refreshLcd();
        return;
    }
    if (result.status == 1)
        showLcdMessageTransient("No sample on Pad " + selectedPadLabel(mModels.padManager), transientMs);
    else
        showBankHasMultiMode(result.bank);
    // The menu stays open at its first item; the message keeps the LCD until it ends.
    resetPendingMenu();
}

//==============================================================================
void MasterControlComponent::drawChannelAssignPage()
{
    if (mModels.padManager == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    bool isInstance = false;
    const auto* parameters = instanceViewParameters(isInstance);
    mLcd->setLine(0, "Assign " + selectedPadLabel(mModels.padManager) + (isInstance ? "*" : ""), 0);
    const int channel =
        parameters != nullptr ? parameters->mirror().getInt(ovra::PadMirrorField::channelAssignment) : 1;
    mLcd->setLine(1, ovra::frontpanel::channelRow(channel), 0);
    mLcd->setLine(3, "<    >", 1);
}

void MasterControlComponent::channelAssignDigit(int digit)
{
    if (mModels.performance == nullptr)
        return;
    const auto typed = mPages.channel.type(digit);
    if (!typed.has_value())
        return;
    mLcd->setCell(typed->cell.column, typed->cell.row, typed->cell.character);
    if (!typed->number.has_value())
    {
        mLcd->setCursor(typed->cursorColumn, typed->cell.row);
        mLcd->setBlinking(true);
        return;
    }
    mModels.performance->setChannelAssignment(*typed->number);
    drawChannelAssignPage();
}
} // namespace ovra::ui
