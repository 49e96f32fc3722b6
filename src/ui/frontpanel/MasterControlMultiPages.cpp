// The channel-assign page of fader mode 5 with its two typed digits, and the menu's highlight
// reset the set-up verbs share.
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
// The channel page shows the stored channel of the selected pad and collects typed digits in
// mPages.channel. A number reaches the performance model once it is complete, and the page is then
// drawn again from the stored value. The highlight reset does nothing without a menu.
void MasterControlComponent::resetPendingMenu()
{
    if (mModels.menuNav != nullptr)
        mModels.menuNav->resetHighlight();
}

//==============================================================================
void MasterControlComponent::drawChannelAssignPage()
{
    if (mModels.padManager == nullptr)
        return;
    mLcd->clear();
    mLcd->setBlinking(false);
    bool isInstance = false;
    // This call also sets isInstance, so it has to come before the title, where a star marks an
    // instance.
    const auto* parameters = mFaders.instanceViewParameters(isInstance);
    mLcd->setLine(0, "Assign " + selectedPadLabel(mModels.padManager) + (isInstance ? "*" : ""), 0);
    // Without parameters the row shows channel 1.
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
    // The number is still incomplete: the cursor blinks where the next digit goes and nothing is
    // stored yet.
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
