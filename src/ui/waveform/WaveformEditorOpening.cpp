#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/IEditorPlayback.h"
#include "engine/SampleCache.h"
#include "model/BankMultiMode.h"
#include "model/EditTags.h"
#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/DerivedSampleEdits.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/SampleSourceLabels.h"
#include "padedit/TimestretchTags.h"

#include <algorithm>

namespace ovra::ui
{
void WaveformEditorComponent::showForPad(int pad)
{
    if (isValidPadNumber(pad) && mPadManager != nullptr)
        mPadManager->setSelectedPad(pad);
    setVisible(true);
    toFront(true);
    mMoveMode = true;
    mSetLoopMode = false;
    mDisplay.mSecondaryEnabled = true;
    reloadFromPad();
    takeFocus();
    startTimer(timerPeriodMs);
    const int selected = selectedPad();
    if (isVisible() && mAnalysisController != nullptr && selected >= 0 && selected == mPad)
        mAnalysisController->requestAnalysis(selected);
    refreshAssignHotspots();
}

void WaveformEditorComponent::reloadFromPad()
{
    // A controller's input gain still waiting to rest goes to the sound it was turned for first.
    applyRestedInputGain(true);
    ++mReloadGeneration;
    dismissConfirmation();
    repaint();
    if (mTimestretchDialog.isVisible())
    {
        mTimestretchDialog.setVisible(false);
        takeFocus();
    }
    if (mFinePitchDialog.isVisible() && mFinePitchPad != selectedPad())
        mFinePitchDialog.commitPending();
    cancelPendingGridChop();
    commitChopRename();
    if (mBpmEditing)
    {
        mBpmEditing = false;
        mBpmEditor.setVisible(false);
        repaint();
    }

    abandonGestures();
    mSelectedRegion = -1;
    syncChopNameEditor();

    mSampleBuffer = nullptr;
    mSampleLength = 0;
    mSampleRate = 0.0;
    mSampleVersion = 0;
    mSampleId.clear();
    setCursor(-1);

    mZeroCrossingSnap = mPadManager == nullptr || mPadManager->isZeroCrossingSnapEnabled();
    mMakeupGain = mPadManager == nullptr || mPadManager->isMakeupGainEnabled();
    mDisplay.mPlayVisible = false;
    mDisplay.mPlayPosition = -1;
    mPadSounding = false;
    mPlaying = false;

    const int selected = selectedPad();
    const auto clearCanvas = [this]
    {
        mDisplay.clear();
        mOverview.clear();
        mView.clear();
    };
    if (selected < 0)
    {
        clearCanvas();
        refreshUndoState();
        syncFinePitchDialog();
        return;
    }
    if (!isVisible())
    {
        refreshUndoState();
        syncFinePitchDialog();
        return;
    }

    int source = selected;
    bool multi = false;
    if (const auto* mode = mPadManager->bankMultiMode(bankOfPad(selected));
        mode != nullptr && multiInstanceParameters(mPadManager, selected) != nullptr)
    {
        source = mode->getSourcePadNumber();
        multi = true;
    }
    const auto& sourcePad = mPadManager->padParameters(source);
    const auto sampleId = sourcePad.sampleIdSnapshot();
    const int channelMode = std::clamp(sourcePad.mirror().getInt(PadMirrorField::audioMode), 0, 3);

    auto name = sourcePad.getPadName();
    if (name.isEmpty())
        name = padSourceLabel(sourcePad);
    mPadTitle = padDisplayName(selected) + (name.isNotEmpty() ? " - " + name : juce::String());
    if (multi)
        mPadTitle << " (Multi)";
    mTitle = "Edit Waveform";

    if (mSampleCache != nullptr && sampleId.isNotEmpty())
    {
        const auto* buffer = mSampleCache->getBuffer(sampleId);
        const double rate = mSampleCache->getRate(sampleId).value_or(0.0);
        mDisplay.setSample(buffer, channelMode, rate);
        mSampleBuffer = buffer;
        mSampleLength = buffer != nullptr ? buffer->getNumSamples() : 0;
        mSampleRate = rate;
        mSampleVersion = mSampleCache->getVersion(sampleId);
        mSampleId = sampleId;
        mOverview.setSample(&mDisplay.mPeaks);
        mPad = selected;

        if (!mView.restore(selected, mSampleLength))
            mView.showWhole(std::max<int64_t>(mDisplay.mPeaks.getNumSamples(), 0));
        applyViewRange();
        refreshPlayRangeMarkers();
        refreshRegionsOnDisplay();
    }
    else
    {
        clearCanvas();
        mPad = -1;
    }

    refreshUndoState();
    if (isVisible() && mAnalysisController != nullptr && selected == mPad)
        mAnalysisController->requestAnalysis(selected);
    refreshInputGainKnob();
    syncFinePitchDialog();
    repaint();
}

void WaveformEditorComponent::abandonGestures()
{
    if (mEdit.selecting())
        if (auto* params = gesturePadParameters())
            writePointValues(*params, mEdit.pointsBefore());
    if (mEdit.loopDragging())
        if (auto* params = gesturePadParameters())
            writeTruncateValues(*params, mEdit.loopBefore());
    if ((mEdit.creatingRegion() || mEdit.regionDragMode() != 0) && isValidPadNumber(mEdit.gesturePad()) &&
        mPadManager != nullptr)
    {
        auto& params = mPadManager->padParameters(mEdit.gesturePad());
        restoreRegionsBefore(params);
        if (mEdit.regionDragMode() != 0)
            writePointValues(params, mEdit.regionPointsBefore());
    }
    mEdit.endLoop();
    mEdit.forgetGesture();
}

void WaveformEditorComponent::refreshInputGainKnob()
{
    const bool shown = !mIsInputStageEnabled || mIsInputStageEnabled();
    mInputGainKnob.setVisible(shown);
    if (!shown)
        return;
    const bool enabled = mPad >= 0 && mPadManager != nullptr && multiInstanceParameters(mPadManager, mPad) == nullptr;
    mInputGainKnob.setEnabled(enabled);
    const int gain = enabled ? inputGainOfTags(project::parseEditTags(mSampleId)) : 0;
    mInputGainKnob.setValue(gain, juce::dontSendNotification);
}

void WaveformEditorComponent::closeEditor()
{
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
    abandonGestures();

    setVisible(false);
    stopTimer();
    mDisplay.mPlayVisible = false;
    mDisplay.mPlayPosition = -1;
    mPadSounding = false;
    mPlaying = false;
    mStatusText.clear();
    mStatusTicks = 0;
    mSpaceHeld = false;
    mDigitHeld.fill(false);
    mHover.fill(false);
    ++mReloadGeneration;
    mAssignRegistration.clear();
}

void WaveformEditorComponent::commitBpmEdit()
{
    if (!mBpmEditing)
        return;
    mBpmEditing = false;
    mBpmEditor.setVisible(false);
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return;
    auto& params = mPadManager->padParameters(pad);
    const auto text = mBpmEditor.getText().trim();
    if (text.isNotEmpty())
    {
        const double value = text.getDoubleValue();
        if (text.indexOfChar('.') == text.lastIndexOfChar('.') && value > 0.0)
        {
            params.setPadBpm(std::clamp(value, 30.0, 400.0));
            params.setPadBpmManual(true);
        }
    }
    else
    {
        params.clearPadBpm();
        if (mAnalysisController != nullptr)
        {
            mAnalysisController->forgetAnalysedSample(pad);
            if (isVisible() && selectedPad() == mPad)
                mAnalysisController->requestAnalysis(pad);
        }
    }
    rebuildGridLines();
    repaint();
}

void WaveformEditorComponent::applyTimestretch(TimeStretchEngine::Options options)
{
    if (mSampleServices == nullptr || mPadManager == nullptr || selectedBankInMultiMode())
        return;
    const int pad = selectedPad();
    if (pad < 0 || pad != mPad)
        return;
    if (mPlayback != nullptr)
        mPlayback->cutPad(pad);
    const int status = timestretchPadSample(*mSampleServices, pad, options);
    if (status == 1)
        setStatus("No change");
    else if (status == 2)
        setStatus("Timestretch failed");
}
} // namespace ovra::ui
