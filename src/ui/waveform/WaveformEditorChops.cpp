/*
 * Edits, selects and renames the regions of the selected pad, and runs the overlay that confirms a
 * pad deletion or a chop export. mSelectedRegion ties these together as an index into the pad's
 * regions, with -1 for none. Region edits reach the pad first and the history afterwards, through
 * performEdit. A rename spans several callbacks: keystrokes write the label at once, while the
 * undo step waits for commitChopRename. The overlay keeps its question in mConfirm from
 * openConfirmation until it is accepted or dismissed.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadPointCommands.h"
#include "ui/waveform/WaveformChopEdits.h"

namespace ovra::ui::waveform
{
void WaveformEditorComponent::addChop()
{
    chopCommands().addChop();
}

void WaveformEditorComponent::deleteSelectedChop()
{
    const int pad = selectedPad();
    // A non-negative pad also has to mean that mPadManager is set, since the lines below use it
    // without a test.
    if (pad < 0 || mSelectedRegion < 0)
        return;
    auto& params = mPadManager->padParameters(pad);
    // Made before remove() and finished after applySelectedRegion(), so the undo step spans both
    // the removal and the new selection.
    const WaveformChopEdits edit(mPadManager, pad);
    const auto next = WaveformChopEdits::remove(params, mSelectedRegion);
    if (!next)
    {
        mSelectedRegion = -1;
        return;
    }
    mSelectedRegion = *next;
    applySelectedRegion();

    performEdit(edit.finish(false).release(), "Delete Region");
    refreshRegionsOnDisplay();
    repaint();
}

void WaveformEditorComponent::selectChop(int index)
{
    const int pad = selectedPad();
    if (pad < 0 || index < 0 || index >= mPadManager->padParameters(pad).regionCount())
        return;
    mSelectedRegion = index;
    applySelectedRegion();
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();
    if (services.playback != nullptr && pad == mPad)
        services.playback->playPad(pad);
}

void WaveformEditorComponent::syncChopNameEditor()
{
    const int pad = selectedPad();
    const bool shown = pad >= 0 && !selectedBankInMultiMode() && mSelectedRegion >= 0 &&
                       mSelectedRegion < mPadManager->padParameters(pad).regionCount();
    if (!shown)
    {
        mChopNameEditor.setVisible(false);
        return;
    }
    mChopNameEditor.setVisible(true);
    // A focused field keeps what is being typed. Without dontSendNotification, filling in the
    // label would run onTextChange and count as a rename.
    if (!mChopNameEditor.hasKeyboardFocus(true))
        mChopNameEditor.setText(mPadManager->padParameters(pad).getRegion(mSelectedRegion).label,
                                juce::dontSendNotification);
}

void WaveformEditorComponent::wireChopNameEditor()
{
    auto& field = mChopNameEditor;
    field.onTextChange = [this]
    {
        auto* chopPad = padOfSelectedRegion();
        if (chopPad == nullptr)
            return;
        auto& params = *chopPad;
        // Called while the pad still holds the label from before this keystroke. The region is
        // then changed as a copy, which has no effect until setRegion().
        mRename.keystroke(*mPadManager, selectedPad());
        auto region = params.getRegion(mSelectedRegion);
        region.label = mChopNameEditor.getText();
        params.setRegion(mSelectedRegion, region);
        refreshRegionsOnDisplay();
    };
    field.onReturnKey = [this]
    {
        commitChopRename();
        takeFocus();
    };
    field.onFocusLost = [this] { commitChopRename(); };
    field.onEscapeKey = [this]
    {
        // Cancelled before the focus moves, because losing it runs commitChopRename. The field is
        // refilled last, since syncChopNameEditor leaves a focused field alone.
        if (mPadManager != nullptr && mRename.cancel(*mPadManager))
            refreshRegionsOnDisplay();
        takeFocus();
        syncChopNameEditor();
    };
    addChildComponent(field);
}

void WaveformEditorComponent::commitChopRename()
{
    if (auto step = mRename.commit(mPadManager))
        performEdit(step.release(), "Rename Region");
}

//==============================================================================
void WaveformEditorComponent::openConfirmation(bool isDelete, int pad, int bank)
{
    mConfirm.open(isDelete, pad, bank);
    // With both flags off, clicks over these children fall through to the editor, which answers
    // the overlay. dismissConfirmation restores the same four, so the two lists have to match.
    mDisplay.setInterceptsMouseClicks(false, false);
    mOverview.setInterceptsMouseClicks(false, false);
    mChopNameEditor.setInterceptsMouseClicks(false, false);
    mBpmEditor.setInterceptsMouseClicks(false, false);
    layoutConfirmation();
    repaint();
}

void WaveformEditorComponent::dismissConfirmation()
{
    mConfirm.close();
    mConfirm.clearHover();
    mDisplay.setInterceptsMouseClicks(true, true);
    mOverview.setInterceptsMouseClicks(true, true);
    mChopNameEditor.setInterceptsMouseClicks(true, true);
    mBpmEditor.setInterceptsMouseClicks(true, true);
}

void WaveformEditorComponent::acceptConfirmation()
{
    if (!mConfirm.isOpen())
        return;
    if (mConfirm.isDelete())
    {
        const int pad = mConfirm.pad();
        dismissConfirmation();
        repaint();
        if (pad >= 0 && services.deletePad)
        {
            mFollow.setPlaying(false);
            if (services.playback != nullptr)
                services.playback->cutPad(pad);
            services.deletePad(pad);
            setStatus("Pad deleted");
        }
        repaint();
        return;
    }

    const int bank = mConfirm.bank();
    const bool copyChannel = mConfirm.sameChannel();
    dismissConfirmation();
    if (mPadManager == nullptr || !isValidBankNumber(bank))
    {
        repaint();
        return;
    }
    auto exported = WaveformChopEdits::exportToBank(services.chopExport, *mPadManager,
                                                    services.sampleCommitter, mPad, bank, copyChannel);
    // No command means there is nothing to undo, but the status is still shown.
    if (exported.command != nullptr)
        performEdit(exported.command.release(), "Export Chops");
    setStatus(exported.status);
    repaint();
}
} // namespace ovra::ui::waveform
