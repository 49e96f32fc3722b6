#include "ui/waveform/WaveformEditorComponent.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadAnalysisController.h"
#include "padedit/PadPointCommands.h"
#include "ui/waveform/WaveformChopEdits.h"

#include <algorithm>
#include <memory>
#include <new>

namespace ovra::ui
{
const juce::AudioBuffer<float>* WaveformEditorComponent::zeroCrossingAudio(const PadParameters& pad) const
{
    if (mPadManager == nullptr || !mPadManager->isZeroCrossingSnapEnabled() || mSound.length <= 0 ||
        services.sampleCache == nullptr)
        return nullptr;
    const auto* buffer = services.sampleCache->getBuffer(pad.sampleIdSnapshot());
    if (buffer == nullptr || buffer->getNumSamples() != mSound.length)
        return nullptr;
    return buffer;
}

SampleRange WaveformEditorComponent::snapRangeIfEnabled(int mode, int64_t start, int64_t end,
                                                        PadParameters& pad) const
{
    const auto* buffer = zeroCrossingAudio(pad);
    if (buffer == nullptr)
        return {start, end};
    return snapRangeToZeroCrossings(*buffer, mode, start, end, mSound.length, mSound.rate);
}

void WaveformEditorComponent::applySlicesAsRegions(int pad, const std::vector<SampleRange>& slices,
                                                   const juce::String& undoName)
{
    const int64_t length = mSound.length;
    if (length < 2 || mPadManager == nullptr || slices.empty() || !isValidPadNumber(pad))
        return;
    auto& params = mPadManager->padParameters(pad);
    const WaveformChopEdits edit(mPadManager, pad);
    WaveformChopEdits::laySlices(params, slices, length);
    mSelectedRegion =
        selectedPad() >= 0 && mPadManager->padParameters(selectedPad()).regionCount() > 0 ? 0 : -1;
    applySelectedRegion();
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();

    performEdit(edit.finish(true).release(), undoName);
    refreshRegionsOnDisplay();
    mStatus.clear();

    // The view takes in the chops.
    mView.showSpan(length, std::clamp<int64_t>(slices.front().start, 0, length),
                   std::min(slices.back().end, length));
    showViewOnCanvas();
}

//==============================================================================
void WaveformEditorComponent::requestAutoChopAsync()
{
    int pad = -1;
    const juce::AudioBuffer<float>* buffer = nullptr;
    if (!currentPadBuffer(pad, buffer))
        return;
    std::shared_ptr<const juce::AudioBuffer<float>> copy;
    try
    {
        copy = std::make_shared<const juce::AudioBuffer<float>>(*buffer);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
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
    if (!mAutoChop.isCurrent(generation))
        return;
    mStatus.clear();
    const int pad = selectedPad();
    if (pad < 0 || selectedBankHasMultiMode())
    {
        repaint();
        return;
    }
    const int64_t length = mSound.length;
    if (length <= 1)
        return;
    auto slices = WaveformGridModel::transientSlices(std::move(segments), length, maxPadRegions);
    if (slices.empty())
    {
        setStatus("No transients found");
        return;
    }
    auto& params = mPadManager->padParameters(pad);
    for (auto& slice : slices)
        slice = snapRangeIfEnabled(snapBothEdges, slice.start, slice.end, params);
    applySlicesAsRegions(pad, slices, "Auto-Chop");
}

void WaveformEditorComponent::requestBpmDetection()
{
    const int pad = selectedPad();
    if (pad < 0 || selectedBankHasMultiMode() || mSound.length < 2)
        return;
    auto& params = mPadManager->padParameters(pad);
    if (params.getPadBpm() > 0.0)
    {
        cancelPendingGridChop();
        applyGridChop(pad, mGrid.division());
        return;
    }
    if (mAnalysisController == nullptr)
    {
        setStatus("No BPM detected");
        return;
    }
    mGrid.pending().begin(pad, params.sampleIdSnapshot(), mGrid.division());
    mAnalysisController->forgetAnalysedSample(pad);
    mAnalysisController->requestAnalysis(pad);
    setStatus("Analyzing...", 0);
    if (mAnalysisController->isInFlight(pad))
        return;
    if (params.getPadBpm() > 0.0)
        return;
    cancelPendingGridChop();
    setStatus("No BPM detected");
}

void WaveformEditorComponent::applyGridChop(int pad, int division)
{
    const int64_t length = mSound.length;
    if (pad < 0 || length < 2 || mPadManager == nullptr || !isValidPadNumber(pad))
        return;
    auto& params = mPadManager->padParameters(pad);
    const int64_t anchor = gridAnchor(params);
    auto slices = WaveformGridModel::gridSlices(anchor, length, mSound.rate, params.getPadBpm(), division,
                                                maxPadRegions);
    if (slices.empty())
    {
        setStatus("Grid-Chop failed");
        return;
    }
    for (auto& slice : slices)
        slice = snapRangeIfEnabled(snapBothEdges, slice.start, slice.end, params);
    applySlicesAsRegions(pad, slices, "Grid-Chop");
}

//==============================================================================
void WaveformEditorComponent::showGridMenu()
{
    const int pad = selectedPad();
    if (pad < 0 || selectedBankInMultiMode() || mSound.length < 2)
        return;
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLooks->menu);
    for (int i = 0; i < WaveformGridModel::divisionCount; ++i)
        menu.addItem(i + 1, gridDivisionLabel(i), true, i == mGrid.division());
    showMenuUnder(std::move(menu), mControls.gridDivision,
                  [](WaveformEditorComponent& editor, int result)
                  {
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

int64_t WaveformEditorComponent::gridAnchor(PadParameters& pad)
{
    WaveformGridModel::Sound sound;
    sound.id = pad.sampleIdSnapshot();
    sound.version = services.sampleCache != nullptr ? services.sampleCache->getVersion(sound.id) : 0;
    sound.length = mSound.length;
    sound.rate = mSound.rate;
    if (sound.id.isNotEmpty() && services.sampleCache != nullptr)
        sound.audio = services.sampleCache->getBuffer(sound.id);
    const auto regions = pad.getTree().getChildWithName(ids::regions);
    return mGrid.anchor(sound, pad.mirror().getFloat(PadMirrorField::startPoint),
                        regions.isValid() && regions.getNumChildren() > 0);
}
} // namespace ovra::ui
