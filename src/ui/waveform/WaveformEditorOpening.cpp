/*
 * Opens the editor on a pad, loads that pad's sound onto the canvas, and closes it again. Opening
 * and later changes of sound both go through reloadFromPad, which first settles or drops
 * unfinished edits with endEditsForReload, then resets the playback marks and fills mSound, mPad,
 * the display and the view through loadShownSample. The sample is loaded only while the editor is
 * visible. closeEditor settles the same kinds of unfinished work before hiding. Tempo typed into
 * the field is entered by commitBpmEdit, as a step of the undo history.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/EditTags.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/SampleSourceLabels.h"
#include "padedit/TimestretchTags.h"
#include "ui/waveform/WaveformShownPad.h"
#include "ui/waveform/WaveformTempoEntry.h"

#include <algorithm>

namespace ovra::ui::waveform
{
void WaveformEditorComponent::showForPad(int pad)
{
    if (isValidPadNumber(pad) && mPadManager != nullptr)
        mPadManager->setSelectedPad(pad);
    // Visibility comes before the reload, because reloadFromPad stops short of loading the sample
    // in a hidden editor.
    setVisible(true);
    toFront(true);
    mModes.startForPad();
    mDisplay.mSecondaryEnabled = true;
    reloadFromPad();
    takeFocus();
    startTimer(Tuning::timerPeriodMs);
    const int selected = selectedPad();
    if (isVisible() && mAnalysisController != nullptr && selected >= 0 && selected == mPad)
        mAnalysisController->requestAnalysis(selected);
    refreshAssignHotspots();
}

void WaveformEditorComponent::reloadFromPad()
{
    endEditsForReload();
    mSound = {};
    setCursor(-1);

    // Without a manager, zero crossing snap and makeup gain both count as on.
    mModes.setZeroCrossingSnap(mPadManager == nullptr || mPadManager->isZeroCrossingSnapEnabled());
    mModes.setMakeupGain(mPadManager == nullptr || mPadManager->isMakeupGainEnabled());
    mDisplay.mPlayVisible = false;
    mDisplay.mPlayPosition = -1;
    mFollow.stop();

    const int selected = selectedPad();
    if (selected < 0)
    {
        clearShownCanvas();
        refreshUndoState();
        syncFinePitchDialog();
        return;
    }
    // A hidden editor gets its undo state and pitch dialog refreshed, but mSound stays empty. The
    // sample follows when showForPad makes the editor visible and reloads.
    if (!isVisible())
    {
        refreshUndoState();
        syncFinePitchDialog();
        return;
    }

    loadShownSample(selected);
    refreshUndoState();
    // The selected pad equals mPad here only if loadShownSample had a cache and a sample id to
    // work with; for a pad without a sample mPad is -1 and no analysis is requested.
    if (isVisible() && mAnalysisController != nullptr && selected == mPad)
        mAnalysisController->requestAnalysis(selected);
    refreshInputGainKnob();
    syncFinePitchDialog();
    repaint();
}

void WaveformEditorComponent::endEditsForReload()
{
    // A controller's input gain still waiting to rest goes to the sound it was turned for first.
    applyRestedInputGain(true);
    mAutoChop.invalidate();
    dismissConfirmation();
    repaint();
    if (mTimestretchDialog.isVisible())
    {
        mTimestretchDialog.setVisible(false);
        takeFocus();
    }
    // The pitch dialog may stay open across a reload. If it was opened for a pad that is no longer
    // selected, its pending value is committed before syncFinePitchDialog runs at the end of the
    // reload.
    if (mFinePitchDialog.isVisible() && mFinePitchPad != selectedPad())
        mFinePitchDialog.commitPending();
    cancelPendingGridChop();
    commitChopRename();
    if (mBpmEditor.isOpen())
    {
        mBpmEditor.close();
        repaint();
    }

    mGestures->abandon();
    mSelectedRegion = -1;
    syncChopNameEditor();
}

// Needs a pad manager and a valid pad number. On return mPad is either the pad shown or -1, which
// other methods compare with the selected pad before they act.
void WaveformEditorComponent::loadShownSample(int selected)
{
    const auto shown = WaveformShownPad::of(*mPadManager, selected);
    const auto& sampleId = shown.sampleId;
    const int channelMode = shown.channelMode;
    mPadTitle = shown.title;

    if (services.sampleCache != nullptr && sampleId.isNotEmpty())
    {
        const auto* buffer = services.sampleCache->getBuffer(sampleId);
        const double rate = services.sampleCache->getRate(sampleId).value_or(0.0);
        mDisplay.setSample(buffer, channelMode, rate);
        mSound.buffer = buffer;
        // A sample the cache has no buffer for gets length 0, yet its id is still recorded below,
        // so historyChanged does not take it for a changed sound.
        mSound.length = buffer != nullptr ? buffer->getNumSamples() : 0;
        mSound.rate = rate;
        mSound.version = services.sampleCache->getVersion(sampleId);
        mSound.id = sampleId;
        // The overview is given the address of the display's own peaks, so both draw from the same
        // data and the display has to keep them alive.
        mOverview.setSample(&mDisplay.mPeaks);
        mPad = selected;

        // A view remembered for this pad and length comes back; failing that, the whole sample is
        // shown, with a missing peak count limited to 0.
        if (!mView.restore(selected, mSound.length))
            mView.showWhole(std::max<int64_t>(mDisplay.mPeaks.getNumSamples(), 0));
        applyViewRange();
        refreshPlayRangeMarkers();
        refreshRegionsOnDisplay();
    }
    else
    {
        clearShownCanvas();
        mPad = -1;
    }
}

void WaveformEditorComponent::clearShownCanvas()
{
    mDisplay.clear();
    mOverview.clear();
    mView.clear();
}

void WaveformEditorComponent::refreshInputGainKnob()
{
    const bool shown = isInputStageOn();
    mInputGainKnob.setVisible(shown);
    if (!shown)
        return;
    // A pad with multi instance parameters shows the knob disabled and at 0, as does an editor
    // with no pad loaded.
    const bool enabled = mPad >= 0 && mPadManager != nullptr &&
                         WaveformMenus::multiInstanceParameters(mPadManager, mPad) == nullptr;
    mInputGainKnob.setEnabled(enabled);
    // The gain is read from the edit tags in the sample id, so the knob follows undo and redo
    // without a value of its own. Setting it without notification keeps this refresh from counting
    // as a turn of the knob.
    const int gain = enabled ? inputGainOfTags(parseEditTags(mSound.id)) : 0;
    mInputGainKnob.setValue(gain, juce::dontSendNotification);
}

void WaveformEditorComponent::closeEditor()
{
    // Gain, chop name and tempo are committed while the pad and its sound are still in place. An
    // open pitch dialog is cancelled instead, and a waiting grid chop is dropped.
    applyRestedInputGain(true);
    commitChopRename();
    commitBpmEdit();
    dismissConfirmation();
    mTimestretchDialog.setVisible(false);
    if (mFinePitchDialog.isVisible())
        mFinePitchDialog.cancel();
    cancelPendingGridChop();
    dismissMenus();

    // A gesture under way when the editor closes leaves no live values and no busy flag
    // behind: its values from before go back, as on a reload.
    mGestures->abandon();

    setVisible(false);
    stopTimer();
    mDisplay.mPlayVisible = false;
    mDisplay.mPlayPosition = -1;
    mFollow.stop();
    mStatus.clear();
    mKeys.clear();
    mConfirm.clearHover();
    mAutoChop.invalidate();
    mAssign.registration().clear();
}

// Returns false when the text was not accepted for the shown pad. A field already closed, or one
// whose pad is no longer the selected one, gives true, as nothing is left for the caller to
// correct.
bool WaveformEditorComponent::commitBpmEdit(bool keepOpenWhenRefused)
{
    if (!mBpmEditor.isOpen())
        return true;
    const int pad = selectedPad();
    const bool forThisPad = pad >= 0 && pad == mPad;
    const auto text = mBpmEditor.getText().trim();
    const auto typed = WaveformTempoField::read(text);
    const bool accepted = typed.accepted;
    if (forThisPad && !accepted)
    {
        // A tempo the pad cannot take is refused where it was typed, and said.
        setStatus("BPM " + text + " refused: type 30 to 400");
        if (keepOpenWhenRefused)
        {
            mBpmEditor.selectAll();
            repaint();
            return false;
        }
    }
    mBpmEditor.close();
    // The selection has moved off the pad the tempo was typed for, so the text is discarded rather
    // than given to another pad.
    if (!forThisPad)
        return true;
    auto outcome = WaveformTempoEntry::enter(*mPadManager, pad, text);
    // A cleared tempo makes the controller forget that it analysed this pad, so that the request
    // below leads to a new detection.
    if (outcome.cleared && mAnalysisController != nullptr)
    {
        mAnalysisController->forgetAnalysedSample(pad);
        if (isVisible() && selectedPad() == mPad)
            mAnalysisController->requestAnalysis(pad);
    }
    // Every change the field makes is a step of the pad it names.
    if (outcome.step != nullptr)
        performEdit(outcome.step.release(), outcome.undoName);
    rebuildGridLines();
    repaint();
    return accepted;
}
} // namespace ovra::ui::waveform
