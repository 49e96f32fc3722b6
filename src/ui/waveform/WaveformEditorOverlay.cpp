// The confirmations over the canvas (delete a pad, export chops to a bank) with the bank menu
// that leads to the export, the status bubble (drawn by WaveformOverlayPainter), and the hover
// feedback of the confirmation's answers.
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "ui/kit/MachineAssets.h"
#include "ui/waveform/WaveformMenus.h"
#include "ui/waveform/WaveformOverlayPainter.h"

namespace ovra::ui::waveform
{
//==============================================================================
void WaveformEditorComponent::confirmDeletePad()
{
    // A confirmation already open is left as it is, so its pad and kind cannot change under the
    // question being asked.
    if (!canDeletePad() || mConfirm.isOpen())
        return;
    // Unfinished typing is committed before the question appears, while the fields still belong to
    // the shown pad.
    commitChopRename();
    commitBpmEdit();
    takeFocus();
    mConfirm.unhover(Hover::sameChannel);
    // The last argument is the target bank of an export; a deletion has none and passes -1.
    openConfirmation(true, mPad, -1);
}

juce::PopupMenu WaveformEditorComponent::buildExportBankMenu()
{
    return WaveformMenus::exportBanks(mPadManager != nullptr ? mPadManager->getActiveBank() : -1,
                                      mLooks->padSelector);
}

void WaveformEditorComponent::showExportBankMenu()
{
    showMenuUnder(buildExportBankMenu(), mControls.exportToBank,
                  [](WaveformEditorComponent& editor, int result) { editor.applyExportBankResult(result); });
}

void WaveformEditorComponent::applyExportBankResult(int result)
{
    // Results start at 1 and banks at 0, so result 3 asks about bank 2, and a menu closed without
    // a choice gives 0 and ends here. The pad is checked again because it may have changed while
    // the menu was open, and an export needs at least two regions.
    if (result < 1 || result > numBanks || selectedBankHasMultiMode() || mPad < 0 || mPadManager == nullptr ||
        mPadManager->padParameters(mPad).regionCount() < 2)
        return;
    commitChopRename();
    commitBpmEdit();
    takeFocus();
    mConfirm.unhover(Hover::sameChannel);
    // Choosing a bank does not export yet: it opens the confirmation, which holds the pad and bank
    // until it is answered.
    openConfirmation(false, mPad, result - 1);
}

juce::String WaveformEditorComponent::confirmationText() const
{
    if (!mConfirm.isOpen())
        return {};
    // The chops are counted from the shown pad each time the text is built, while the pad and bank
    // named in it are those stored when the confirmation opened.
    const int chops =
        mPadManager != nullptr && isValidPadNumber(mPad) ? mPadManager->padParameters(mPad).regionCount() : 0;
    return WaveformOverlayPainter::confirmationMessage(mConfirm.isDelete(), mConfirm.pad(), chops,
                                                       mConfirm.bank());
}

//==============================================================================
void WaveformEditorComponent::paintOverChildren(juce::Graphics& g)
{
    if (!MachineAssets::isLoaded())
        return;
    WaveformOverlayPainter::Scene scene;
    scene.canvas = mDisplay.getBounds();
    scene.status = mStatus.text();
    scene.confirmationOpen = mConfirm.isOpen();
    // The status text goes to the painter in either case. The fields of the confirmation are
    // filled only while it is open and otherwise keep their defaults.
    if (scene.confirmationOpen)
    {
        scene.isDelete = mConfirm.isDelete();
        scene.sameChannel = mConfirm.sameChannel();
        scene.message = confirmationText();
        scene.yes = mControls.confirmYes;
        scene.no = mControls.confirmNo;
        scene.sameChannelBox = mControls.sameChannel;
        scene.yesHovered = isHovered(Hover::confirmYes);
        scene.noHovered = isHovered(Hover::confirmNo);
        scene.sameChannelHovered = isHovered(Hover::sameChannel);
    }
    WaveformOverlayPainter::paint(g, scene);
}

//==============================================================================
WaveformEditorComponent::HoverFlags WaveformEditorComponent::hoverFlagsAt(juce::Point<int> at) const
{
    HoverFlags flags{};
    // Each flag sits at the position given by the value of its Hover item, so HoverFlags must have
    // room for every item set here.
    const auto set = [&flags](Hover item, bool on) { flags[static_cast<size_t>(item)] = on; };
    const auto& c = mControls;
    // With no confirmation open all three flags come out false, even if the mouse is over the
    // place where an answer would be. The next mouse move therefore also removes a hover left from
    // a closed confirmation.
    const bool open = mConfirm.isOpen();
    set(Hover::confirmYes, open && c.confirmYes.contains(at));
    set(Hover::confirmNo, open && c.confirmNo.contains(at));
    set(Hover::sameChannel, open && c.sameChannel.contains(at));
    return flags;
}

void WaveformEditorComponent::setHoverFlags(const HoverFlags& flags)
{
    // A false answer means the hover has not changed, which spares a repaint and a cursor change
    // on each small mouse movement.
    if (!mConfirm.setHover(flags))
        return;
    const bool any = mConfirm.anyHovered();
    setMouseCursor(any ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void WaveformEditorComponent::mouseMove(const juce::MouseEvent& event)
{
    setHoverFlags(hoverFlagsAt(event.getPosition()));
}

void WaveformEditorComponent::mouseExit(const juce::MouseEvent&)
{
    // Leaving the editor brings no further move events, so the hover is cleared here; the cursor
    // and the drawing change only if something was hovered.
    if (!mConfirm.clearHover())
        return;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
}

void WaveformEditorComponent::mouseUp(const juce::MouseEvent&)
{
    repaint();
}
} // namespace ovra::ui::waveform
