// The drum grid header's popup menus: bank, pad and division.
#include "ui/drumgrid/DrumGridEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "ui/drumgrid/DrumGridHeaderMenus.h"

#include <algorithm>

namespace ovra::ui::drumgrid
{
namespace
{
void showFrom(DrumGridEditorComponent& editor, juce::PopupMenu menu, juce::Rectangle<int> area,
              void (DrumGridEditorComponent::*apply)(int))
{
    editor.holdKeysUntilMenuChoice(menu);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&editor).withTargetScreenArea(
                           editor.localAreaToGlobal(area)),
                       [weak = juce::WeakReference<DrumGridEditorComponent>(&editor), apply](int result)
                       {
                           auto* target = weak.get();
                           if (target == nullptr)
                               return;
                           if (result > 0)
                               (target->*apply)(result);
                           target->takeKeysBackAfterMenu();
                           target->passOnKeysHeldForMenu();
                       });
}
} // namespace

juce::PopupMenu DrumGridEditorComponent::buildBankMenu() const
{
    return drumgrid::HeaderMenus(mMenuLook).bank(mShown.allPads, mShown.bank);
}

void DrumGridEditorComponent::applyBankMenuResult(int result)
{
    if (result <= 0)
        return;
    const bool bank = result != drumgrid::HeaderMenus::allPadsItem;
    const bool fromOneBank = !mShown.allPads;
    if (bank)
    {
        mShown.bank = std::min(result - 1, numBanks - 1);
        mShown.allPads = false;
    }
    else
        mShown.allPads = true;
    mRowSelection.clearAll();
    mNotes.clear();
    mScroll.rows = 0;
    mScroll.pendingRevealRow = -1;
    resized();
    // From one bank to all 32 pads: the rows of the bank that was shown stay in view.
    if (!bank && fromOneBank)
        setRowScroll(rowTop(padNumber(mShown.bank, 0)));
    mPlayhead.invalidate();
    repaint();
    if (bank && mPadManager != nullptr)
        mPadManager->setActiveBank(mShown.bank);
}

juce::PopupMenu DrumGridEditorComponent::buildPadMenu() const
{
    if (mPadManager == nullptr)
    {
        juce::PopupMenu none;
        none.setLookAndFeel(&mMenuLook);
        return none;
    }
    return drumgrid::HeaderMenus(mMenuLook).pad(pianoRollPad(), [this](int pad) { return padDisplayName(pad); });
}

void DrumGridEditorComponent::applyPadMenuResult(int result)
{
    if (result < 1 || mPadManager == nullptr)
        return;
    const int pad = std::min(result - 1, numPads - 1);
    mPadManager->setSelectedPad(pad);
    mPadManager->setActiveBank(bankOfPad(pad));
}

juce::PopupMenu DrumGridEditorComponent::buildDivisionMenu() const
{
    return drumgrid::HeaderMenus(mMenuLook).division(mShown.division);
}

void DrumGridEditorComponent::applyDivisionMenuResult(int result)
{
    if (result < 1)
        return;
    mShown.division = std::min(result - 1, drumgrid::divisionCount - 1);
    mPlayhead.invalidate();
    clampTimeView();
    repaint();
}

void DrumGridEditorComponent::openBankMenu()
{
    showFrom(*this, buildBankMenu(), mLayout.header.bankReadout, &DrumGridEditorComponent::applyBankMenuResult);
}

void DrumGridEditorComponent::openPadMenu()
{
    if (mPadManager == nullptr)
        return;
    showFrom(*this, buildPadMenu(), mLayout.header.bankReadout, &DrumGridEditorComponent::applyPadMenuResult);
}

void DrumGridEditorComponent::openDivisionMenu()
{
    showFrom(*this, buildDivisionMenu(), mLayout.header.divisionReadout, &DrumGridEditorComponent::applyDivisionMenuResult);
}
} // namespace ovra::ui::drumgrid
