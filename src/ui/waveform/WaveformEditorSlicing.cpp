#include "ui/waveform/WaveformEditorComponent.h"

#include "dsp/TransientDetection.h"
#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/ChopNames.h"
#include "padedit/PadAnalysisController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace ovra::ui
{
namespace
{
struct GridDivision
{
    const char* label;
    double beats;
};

constexpr GridDivision gridDivisions[] = {{"4 bars", 16.0}, {"3 bars", 12.0}, {"2 bars", 8.0}, {"1 bar", 4.0},
                                          {"1/2", 2.0},     {"1/4", 1.0},     {"1/8", 0.5},    {"1/16", 0.25},
                                          {"1/32", 0.125}};
constexpr int gridDivisionCount = static_cast<int>(std::size(gridDivisions));
constexpr int maxGridLines = 1024;

// The transients of the sample's opening: the detection runs on the first 15 seconds, then on
// twice as much, until it finds one or has seen the whole sample. The downbeat is the first
// transient, and a ten-minute sample is not analysed whole on the message thread for it.
std::vector<TransientRegion> firstTransients(const juce::AudioBuffer<float>& buffer, double rate)
{
    const int64_t total = buffer.getNumSamples();
    int64_t window = std::max<int64_t>(1, std::llround(rate * 15.0));
    while (window < total)
    {
        // A view of the opening, no copy.
        const juce::AudioBuffer<float> opening(const_cast<float* const*>(buffer.getArrayOfReadPointers()),
                                               buffer.getNumChannels(), 0, static_cast<int>(window));
        auto found = detectTransientRegions(opening, TransientSettings{}, rate);
        if (!found.empty())
            return found;
        window *= 2;
    }
    return detectTransientRegions(buffer, TransientSettings{}, rate);
}

std::vector<SampleRange> asSampleRanges(const std::vector<TransientRegion>& regions)
{
    std::vector<SampleRange> ranges;
    ranges.reserve(regions.size());
    for (const auto& region : regions)
        ranges.push_back({region.start, region.end});
    return ranges;
}
} // namespace

const juce::AudioBuffer<float>* WaveformEditorComponent::zeroCrossingAudio(const PadParameters& pad) const
{
    if (mPadManager == nullptr || !mPadManager->isZeroCrossingSnapEnabled() || mSound.length <= 0 ||
        mSampleCache == nullptr)
        return nullptr;
    const auto* buffer = mSampleCache->getBuffer(pad.sampleIdSnapshot());
    if (buffer == nullptr || buffer->getNumSamples() != mSound.length)
        return nullptr;
    return buffer;
}

SampleRange WaveformEditorComponent::snapRangeIfEnabled(int mode, int64_t start, int64_t end, PadParameters& pad) const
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
    const auto regionsBefore = params.getRegions();
    const auto pointsBefore = PadPointState::capture(params);
    const bool hadRegionsChild = params.getTree().getChildWithName(ids::regions).isValid();

    params.clearRegions();
    for (size_t i = 0; i < slices.size(); ++i)
    {
        PadRegion region;
        region.start = fractionOfPosition(slices[i].start, length);
        region.end = fractionOfPosition(slices[i].end, length);
        region.colorIndex = static_cast<int>(i);
        region.label = chopNameAt(static_cast<int>(i));
        params.addRegion(region);
    }
    mSelectedRegion = selectedPad() >= 0 && mPadManager->padParameters(selectedPad()).regionCount() > 0 ? 0 : -1;
    applySelectedRegion();
    refreshRegionsOnDisplay();
    syncChopNameEditor();
    repaint();

    auto* command = new RegionCommand(mPadManager, pad, regionsBefore, params.getRegions(), pointsBefore,
                                      PadPointState::capture(params));
    command->setHadRegionsChild(hadRegionsChild);
    performEdit(command, undoName);
    refreshRegionsOnDisplay();
    mStatus.clear();

    // The view takes in the chops.
    mView.showSpan(length, std::clamp<int64_t>(slices.front().start, 0, length), std::min(slices.back().end, length));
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
    const int generation = ++mReloadGeneration;
    setStatus("Analyzing...", 0);

    // Only the newest request counts: jobs still waiting (each with its own copy) go.
    mChopPool.removeAllJobs(false, 0);
    juce::WeakReference<WaveformEditorComponent> self(this);
    const double rate = mSound.rate;
    mChopPool.addJob(
        [self, copy, rate, generation]
        {
            std::vector<SampleRange> segments;
            try
            {
                segments = asSampleRanges(detectTransientRegions(*copy, TransientSettings{}, rate));
            }
            catch (const std::bad_alloc&)
            {
                segments.clear();
            }
            juce::MessageManager::callAsync(
                [self, generation, segments = std::move(segments)]() mutable
                {
                    if (auto* editor = self.get())
                        editor->deliverAutoChop(generation, std::move(segments));
                });
        });
}

void WaveformEditorComponent::deliverAutoChop(int generation, std::vector<SampleRange> segments)
{
    if (mReloadGeneration.load() != generation)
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
    if (segments.size() > static_cast<size_t>(maxPadRegions))
        segments.resize(static_cast<size_t>(maxPadRegions));
    if (segments.empty())
    {
        setStatus("No transients found");
        return;
    }
    auto& params = mPadManager->padParameters(pad);
    std::vector<SampleRange> slices;
    for (size_t k = 0; k < segments.size(); ++k)
    {
        const int64_t start = std::clamp<int64_t>(segments[k].start, 0, length - 2);
        const int64_t next = k + 1 < segments.size() ? segments[k + 1].start : segments[k].end;
        const int64_t end = std::max(std::min(next, length - 1), start + 1);
        slices.push_back(snapRangeIfEnabled(snapBothEdges, start, end, params));
    }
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
        applyGridChop(pad, mGridDivision);
        return;
    }
    if (mAnalysisController == nullptr)
    {
        setStatus("No BPM detected");
        return;
    }
    mGridChop.begin(pad, params.sampleIdSnapshot(), mGridDivision);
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
    const double bpm = params.getPadBpm();
    const double step = mSound.rate * gridDivisionBeats(division) * 60.0 / bpm;
    std::vector<SampleRange> slices;
    if (anchor >= 0 && anchor <= length - 2 && bpm > 0.0 && mSound.rate > 0.0 && std::isfinite(step) && step >= 1.0)
    {
        const int64_t last = length - 1;
        for (int k = 0; k < maxPadRegions; ++k)
        {
            const auto m = static_cast<int64_t>(std::llround(k * step));
            if (anchor + m >= last)
                break;
            const int64_t start = anchor + m;
            const auto o = static_cast<int64_t>(std::llround((k + 1) * step));
            const int64_t end = o > m ? std::min(last, anchor + o) : start + 1;
            slices.push_back({start, end});
            if (end >= last)
                break;
        }
    }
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
juce::String WaveformEditorComponent::gridDivisionLabel(int index)
{
    return index >= 0 && index < gridDivisionCount ? juce::String(gridDivisions[index].label) : juce::String();
}

double WaveformEditorComponent::gridDivisionBeats(int index)
{
    return index >= 0 && index < gridDivisionCount ? gridDivisions[index].beats : 1.0;
}

void WaveformEditorComponent::showGridMenu()
{
    const int pad = selectedPad();
    if (pad < 0 || selectedBankInMultiMode() || mSound.length < 2)
        return;
    juce::PopupMenu menu;
    menu.setLookAndFeel(&mLooks->menu);
    for (int i = 0; i < gridDivisionCount; ++i)
        menu.addItem(i + 1, gridDivisionLabel(i), true, i == mGridDivision);
    showMenuUnder(std::move(menu), mControls.gridDivision,
                  [](WaveformEditorComponent& editor, int result)
                  {
                      if (result >= 1 && result <= gridDivisionCount)
                          editor.setGridDivision(result - 1);
                  });
}

void WaveformEditorComponent::setGridDivision(int index)
{
    mGridDivision = index;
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
        {
            const int64_t anchor = gridAnchor(params);
            const double step = mSound.rate * gridDivisionBeats(mGridDivision) * 60.0 / bpm;
            if (anchor >= 0 && anchor <= length - 2 && std::isfinite(step) && step >= 1.0)
            {
                const auto at = [&](int64_t k) { return anchor + static_cast<int64_t>(std::llround(k * step)); };
                auto k = static_cast<int64_t>(-std::floor(static_cast<double>(anchor) / step));
                while (at(k - 1) >= 0)
                    --k;
                while (at(k) < 0)
                    ++k;
                for (; at(k) < length && static_cast<int>(mDisplay.mGridLines.size()) < maxGridLines; ++k)
                    mDisplay.mGridLines.push_back(at(k));
            }
        }
    }
    mDisplay.repaint();
}

int64_t WaveformEditorComponent::gridAnchor(PadParameters& pad)
{
    const int64_t length = mSound.length;
    const float startPoint = pad.mirror().getFloat(PadMirrorField::startPoint);
    if (std::isfinite(startPoint) && length > 0)
    {
        const int64_t s = std::min<int64_t>(std::llround(static_cast<double>(length) * startPoint), length - 1);
        const auto regions = pad.getTree().getChildWithName(ids::regions);
        if (s > 0 && (!regions.isValid() || regions.getNumChildren() == 0))
            return s;
    }

    const auto id = pad.sampleIdSnapshot();
    const uint64_t version = mSampleCache != nullptr ? mSampleCache->getVersion(id) : 0;
    if (const auto known = mGridAnchor.find(id, version, length))
        return *known;
    if (id.isEmpty() || mSampleCache == nullptr)
        return 0;
    const auto* buffer = mSampleCache->getBuffer(id);
    if (buffer == nullptr || buffer->getNumSamples() != length || !(mSound.rate > 0.0))
        return 0;

    int64_t anchor = 0;
    const auto transients = firstTransients(*buffer, mSound.rate);
    if (!transients.empty())
    {
        const int64_t first = transients.front().start;
        const int64_t n = buffer->getNumSamples();
        anchor = first;
        if (first >= 0 && first < n)
        {
            const int64_t window = std::max<int64_t>(1, std::llround(mSound.rate * 50.0 / 1000.0));
            const auto to = static_cast<int>(std::min(first + window, n));
            const auto from = static_cast<int>(first);
            float peak = 0.0f;
            for (int c = 0; c < buffer->getNumChannels(); ++c)
                peak = std::max(peak, buffer->getMagnitude(c, from, to - from));
            if (peak > 0.0f)
            {
                for (int i = from; i < to; ++i)
                {
                    bool reached = false;
                    for (int c = 0; c < buffer->getNumChannels() && !reached; ++c)
                        reached = std::abs(buffer->getSample(c, i)) >= 0.05f * peak;
                    if (reached)
                    {
                        anchor = i;
                        break;
                    }
                }
            }
        }
        anchor = std::clamp<int64_t>(anchor, 0, length - 1);
    }
    mGridAnchor.remember(id, version, length, anchor);
    return anchor;
}
} // namespace ovra::ui
