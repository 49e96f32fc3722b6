/*
 * Moves play points between the pad's parameters, its regions and the canvas markers. Positions
 * read from the pad are turned into frames of the shown sound with positionOf and are clamped or
 * compared there. Choosing a region writes its span as the pad's play range, and the reverse
 * lookup finds the region that the current range equals. Both directions read mSound, so they give
 * up early when no pad is selected or the sound is empty.
 */
#include "ui/waveform/WaveformEditorComponent.h"

#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadPointCommands.h"
#include "ui/waveform/WaveformSampleReplacement.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui::waveform
{
void WaveformEditorComponent::writePlayRange(PadParameters& pad, int64_t start, int64_t end, int64_t length)
{
    // A negative length stands for the shown sound's length, while zero is passed on as given. The
    // play limit is asked of a WaveformSampleEdits built for this call over the shown pad and
    // sound.
    WaveformSampleReplacement::writePlayRange(pad, start, end, length < 0 ? mSound.length : length,
                                              shownSampleEdits().playLimit());
}

void WaveformEditorComponent::writeLoopPoint(PadParameters& pad, int64_t position)
{
    WaveformCanvasGestures::writeLoopPoint(pad, position, mSound.length);
}

void WaveformEditorComponent::updateLoopMarker()
{
    // -1 means no marker, as a frame position is never negative.
    int64_t position = -1;
    const int pad = selectedPad();
    if (pad >= 0 && mSound.buffer != nullptr && mSound.length > 0)
    {
        const auto& params = WaveformCanvasGestures::editableParameters(*mPadManager, pad);
        const float loop = params.mirror().getFloat(PadMirrorField::loopPoint);
        const int64_t s = positionOf(params.mirror().getFloat(PadMirrorField::startPoint));
        const int64_t e = positionOf(params.mirror().getFloat(PadMirrorField::endPoint));
        // A stored loop point of exactly 0 counts as none. Otherwise the marker is held inside the
        // play range: with s = 100 and e = 200, a loop at 250 is drawn at 199. The test s < e also
        // keeps the clamp's bounds in order. Only the drawing is limited; the stored value stays.
        if (loop > 0.0f && s < e)
            position = std::clamp<int64_t>(positionOf(loop), s, e - 1);
    }
    const bool visible = position >= 0;
    if (mDisplay.mLoopPosition != position || mDisplay.mLoopVisible != visible)
    {
        mDisplay.mLoopPosition = position;
        mDisplay.mLoopVisible = visible;
        mDisplay.repaint();
    }
}

//==============================================================================
std::vector<SampleRange> WaveformEditorComponent::regionSampleRanges(const PadParameters& pad) const
{
    std::vector<SampleRange> ranges;
    for (const auto& region : pad.getRegions())
        ranges.push_back({positionOf(region.start), positionOf(region.end)});
    return ranges;
}

PadParameters* WaveformEditorComponent::padOfSelectedRegion() const
{
    const int pad = selectedPad();
    if (mSelectedRegion < 0 || pad < 0 || mSound.length <= 0)
        return nullptr;
    auto& params = mPadManager->padParameters(pad);
    // The selection is a bare index and may outlast the region it named, so it is checked against
    // the present count.
    return mSelectedRegion < params.regionCount() ? &params : nullptr;
}

void WaveformEditorComponent::applySelectedRegion()
{
    auto* params = padOfSelectedRegion();
    if (params == nullptr)
        return;
    // Held by value, so that writing the play range cannot change the region between the two
    // reads.
    const auto region = params->getRegion(mSelectedRegion);
    writePlayRange(*params, positionOf(region.start), positionOf(region.end));
    refreshPlayRangeMarkers();
}

int WaveformEditorComponent::regionMatchingPlayRange() const
{
    const int pad = selectedPad();
    if (pad < 0 || mSound.length <= 0)
        return -1;
    const auto& params = mPadManager->padParameters(pad);
    const int64_t start = positionOf(params.mirror().getFloat(PadMirrorField::startPoint));
    const int64_t end = positionOf(params.mirror().getFloat(PadMirrorField::endPoint));
    const auto ranges = regionSampleRanges(params);
    // Searches from the last region down, so of several regions with the same span the highest
    // index wins. The comparison is in frames: stored points that come out at the same frames
    // count as equal.
    for (int i = static_cast<int>(ranges.size()); --i >= 0;)
        if (ranges[static_cast<size_t>(i)] == SampleRange{start, end})
            return i;
    return -1;
}

int WaveformEditorComponent::firstFreeRegionColour(const PadParameters& pad)
{
    return WaveformEditModel::firstFreeRegionColour(pad.getRegions());
}

bool WaveformEditorComponent::hasMultipleRegions() const
{
    if (mPadManager == nullptr || selectedBankHasMultiMode() || mPad < 0)
        return false;
    return mPadManager->padParameters(mPad).regionCount() >= 2;
}

} // namespace ovra::ui::waveform
