/*
 * Chops the selected pad's sound at its transients or along the beat grid, and keeps the grid's
 * lines on the canvas up to date. An auto-chop hands a copy of the audio to mAutoChop and is
 * finished in deliverAutoChop if its request is still the current one. A grid chop needs the pad's
 * tempo: with one it runs at once, otherwise it is left pending while an analysis is requested.
 * Both go through chopCommands, whose hooks carry selection, view, undo step and status back into
 * the editor.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "ui/waveform/WaveformMenus.h"

#include <memory>
#include <new>
#include <utility>

namespace ovra::ui::waveform
{
void WaveformEditorComponent::requestAutoChopAsync()
{
    int pad = -1;
    const juce::AudioBuffer<float>* buffer = nullptr;
    if (!currentPadBuffer(pad, buffer))
        return;
    // The request shares ownership of this copy, so the editor may change or drop its own buffer
    // meanwhile. A long sound may not fit in memory a second time; the request is then given up
    // before any status is shown.
    std::shared_ptr<const juce::AudioBuffer<float>> copy;
    try
    {
        copy = std::make_shared<const juce::AudioBuffer<float>>(*buffer);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    // The answer may come after the editor is gone; the weak reference then yields null and the
    // segments are dropped.
    juce::WeakReference<WaveformEditorComponent> self(this);
    mAutoChop.request(std::move(copy), mSound.rate,
                      [self](int request, std::vector<SampleRange> segments)
                      {
                          if (auto* editor = self.get())
                              editor->deliverAutoChop(request, std::move(segments));
                      });
    setStatus("Analyzing...", 0);
}

void WaveformEditorComponent::deliverAutoChop(int generation, std::vector<SampleRange> segments)
{
    // An outdated answer leaves before the status is cleared, so the "Analyzing..." of a newer
    // request stays up.
    if (!mAutoChop.isCurrent(generation))
        return;
    mStatus.clear();
    const int pad = selectedPad();
    // The selection or the bank's mode may have changed since the request.
    if (pad < 0 || selectedBankHasMultiMode())
    {
        repaint();
        return;
    }
    chopCommands().chopAtTransients(pad, std::move(segments));
}

void WaveformEditorComponent::requestBpmDetection()
{
    const int pad = selectedPad();
    if (pad < 0 || selectedBankHasMultiMode() || mSound.length < 2)
        return;
    auto& params = mPadManager->padParameters(pad);
    if (params.getPadBpm() > 0.0)
    {
        // An earlier chop still waiting for a tempo is dropped, or it could chop the pad again
        // after this one.
        cancelPendingGridChop();
        chopCommands().gridChop(pad, mGrid.division());
        return;
    }
    if (mAnalysisController == nullptr)
    {
        setStatus("No BPM detected");
        return;
    }
    // Noted before the analysis is requested, because the tempo may already be there when that
    // call returns. The sample id and division are those of this moment.
    mGrid.pending().begin(pad, params.sampleIdSnapshot(), mGrid.division());
    mAnalysisController->forgetAnalysedSample(pad);
    mAnalysisController->requestAnalysis(pad);
    setStatus("Analyzing...", 0);
    // If the analysis is still running, the pending chop goes on waiting. If it is not, a tempo on
    // the pad means the request was answered within the call; without one the pending chop is
    // dropped and the failure shown.
    if (mAnalysisController->isInFlight(pad))
        return;
    if (params.getPadBpm() > 0.0)
        return;
    cancelPendingGridChop();
    setStatus("No BPM detected");
}

//==============================================================================
void WaveformEditorComponent::showGridMenu()
{
    const int pad = selectedPad();
    if (pad < 0 || selectedBankInMultiMode() || mSound.length < 2)
        return;
    showMenuUnder(WaveformMenus::gridDivisions(mGrid.division(), mLooks->menu), mControls.gridDivision,
                  [](WaveformEditorComponent& editor, int result)
                  {
                      // Items 1 to 9 stand for divisions 0 to 8; a dismissed menu gives 0 and
                      // changes nothing.
                      if (result >= 1 && result <= WaveformGridModel::divisionCount)
                          editor.setGridDivision(result - 1);
                  });
}

void WaveformEditorComponent::setGridDivision(int index)
{
    mGrid.setDivision(index);
    rebuildGridLines();
    repaint();
}

void WaveformEditorComponent::rebuildGridLines()
{
    // Cleared first, so that a pad without a tempo, or a bank in multi mode, does not keep the
    // former lines.
    mDisplay.mGridLines.clear();
    const int pad = selectedPad();
    const int64_t length = mSound.length;
    if (pad >= 0 && length > 0 && !selectedBankHasMultiMode())
    {
        auto& params = mPadManager->padParameters(pad);
        const double bpm = params.getPadBpm();
        if (bpm > 0.0 && length >= 2 && mSound.rate > 0.0)
            mDisplay.mGridLines = mGrid.lines(gridAnchor(params), length, mSound.rate, bpm);
    }
    mDisplay.repaint();
}

//==============================================================================
WaveformChopCommands WaveformEditorComponent::chopCommands()
{
    // The hooks capture this, so the returned object must not outlive the editor.
    WaveformChopCommands::Hooks hooks;
    hooks.select = [this](int index)
    {
        // The index must be set first, since applySelectedRegion reads it to find the region whose
        // span becomes the play range.
        mSelectedRegion = index;
        applySelectedRegion();
        refreshRegionsOnDisplay();
        syncChopNameEditor();
        repaint();
    };
    hooks.reveal = [this](int64_t start, int64_t end)
    {
        if (mView.reveal(start, end))
            applyViewRange();
    };
    // The step's ownership passes to performEdit, as release() leaves the unique_ptr empty.
    hooks.commit = [this](std::unique_ptr<juce::UndoableAction> step, const juce::String& undoName)
    { performEdit(step.release(), undoName); };
    hooks.laid = [this](int64_t start, int64_t end)
    {
        refreshRegionsOnDisplay();
        mStatus.clear();
        mView.showSpan(mSound.length, start, end);
        showViewOnCanvas();
    };
    hooks.status = [this](const juce::String& text) { setStatus(text); };
    return WaveformChopCommands({mPadManager, services.sampleCache}, {mPad, mSound}, mGrid, std::move(hooks));
}
} // namespace ovra::ui::waveform
