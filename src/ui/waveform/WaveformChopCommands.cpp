/*
 * Turns a request for chops into region edits on a pad. The commands work out frame ranges in the
 * shown sound, pass the edges through snap and write them with WaveformChopEdits, which must be
 * constructed before the write because it records the state to undo to. The select hook then runs
 * before finish, so points the editor changes in that hook belong to the same undo step. Auto-chop
 * and grid-chop share laySlices for the write and the reports, while addChop does its own.
 */
#include "ui/waveform/WaveformChopCommands.h"

#include "engine/SampleCache.h"
#include "model/IPadManager.h"
#include "model/Identifiers.h"
#include "model/PadNumbering.h"
#include "model/PadParameters.h"
#include "padedit/PadPointCommands.h"
#include "ui/waveform/PlayRangeMath.h"
#include "ui/waveform/ShownSound.h"
#include "ui/waveform/WaveformChopEdits.h"
#include "ui/waveform/WaveformGridModel.h"
#include "ui/waveform/WaveformMenus.h"
#include "ui/waveform/WaveformSampleEdits.h"

#include <algorithm>
#include <utility>

namespace ovra::ui::waveform
{
WaveformChopCommands::WaveformChopCommands(Services services, Shown shown, WaveformGridModel& grid,
                                           Hooks hooks)
    : mServices(services)
    , mShown(shown)
    , mGrid(grid)
    , mHooks(std::move(hooks))
{
}

void WaveformChopCommands::status(const juce::String& text) const
{
    if (mHooks.status)
        mHooks.status(text);
}

const juce::AudioBuffer<float>* WaveformChopCommands::zeroCrossingAudio(const PadParameters& pad) const
{
    if (mServices.padManager == nullptr || !mServices.padManager->isZeroCrossingSnapEnabled() ||
        mShown.sound.length <= 0 || mServices.sampleCache == nullptr)
        return nullptr;
    const auto* buffer = mServices.sampleCache->getBuffer(pad.sampleIdSnapshot());
    // The cached buffer must have as many frames as the shown sound, since chop ranges are counted
    // in that sound's frames; on a mismatch the edges stay unsnapped.
    if (buffer == nullptr || buffer->getNumSamples() != mShown.sound.length)
        return nullptr;
    return buffer;
}

SampleRange WaveformChopCommands::snap(int mode, int64_t start, int64_t end, const PadParameters& pad) const
{
    const auto* buffer = zeroCrossingAudio(pad);
    if (buffer == nullptr)
        return {start, end};
    return snapRangeToZeroCrossings(*buffer, mode, start, end, mShown.sound.length, mShown.sound.rate);
}

bool WaveformChopCommands::canAddChop(IPadManager* padManager, int shownPad, int64_t length)
{
    const int selected = WaveformSampleEdits::selectedPadOf(padManager);
    if (padManager == nullptr ||
        (selected >= 0 && WaveformMenus::multiInstanceParameters(padManager, selected) != nullptr) ||
        shownPad < 0)
        return false;
    const auto& params = padManager->padParameters(shownPad);
    const int count = params.regionCount();
    if (count >= maxPadRegions)
        return false;
    if (count == 0 || length < 1)
        return true;
    // The last chop in the list must end before the final frame: with 1000 frames, an end at 998
    // leaves room and one at 999 does not.
    return positionOfFraction(params.getRegion(count - 1).end, length) < length - 1;
}

void WaveformChopCommands::addChop()
{
    const int pad = WaveformSampleEdits::selectedPadOf(mServices.padManager);
    const int64_t length = mShown.sound.length;
    // addAfterLast places the start no later than length - 2, so the sound needs at least two
    // frames.
    if (pad < 0 || length <= 1)
        return;
    auto& params = mServices.padManager->padParameters(pad);
    if (params.regionCount() >= maxPadRegions)
        return;
    const WaveformChopEdits edit(mServices.padManager, pad);
    SampleRange added;
    const int index = WaveformChopEdits::addAfterLast(
        params, length, [&](int64_t from, int64_t to) { return snap(snapBothEdges, from, to, params); },
        added);
    // Nothing was added, so no hook runs and no undo step is made.
    if (index < 0)
        return;
    // The index is checked against the count again, so the hook gets -1 rather than a chop the pad
    // does not hold.
    if (mHooks.select)
        mHooks.select(index < params.regionCount() ? index : -1);
    // The new chop comes into view.
    if (mHooks.reveal)
        mHooks.reveal(added.start, added.end);
    if (mHooks.commit)
        mHooks.commit(edit.finish(true), "Add Region");
}

void WaveformChopCommands::chopAtTransients(int pad, std::vector<SampleRange> segments)
{
    const int64_t length = mShown.sound.length;
    if (length <= 1)
        return;
    auto slices = WaveformGridModel::transientSlices(std::move(segments), length, maxPadRegions);
    if (slices.empty())
    {
        // Returning here leaves the pad's present chops as they were, because laySlices is what
        // clears them.
        status("No transients found");
        return;
    }
    auto& params = mServices.padManager->padParameters(pad);
    for (auto& slice : slices)
        slice = snap(snapBothEdges, slice.start, slice.end, params);
    laySlices(pad, slices, "Auto-Chop");
}

void WaveformChopCommands::gridChop(int pad, int division)
{
    const int64_t length = mShown.sound.length;
    if (pad < 0 || length < 2 || mServices.padManager == nullptr || !isValidPadNumber(pad))
        return;
    auto& params = mServices.padManager->padParameters(pad);
    // The anchor is worked out before the old chops are cleared, because gridAnchor passes on
    // whether the pad has any.
    const int64_t anchor = gridAnchor(params);
    auto slices = WaveformGridModel::gridSlices(anchor, length, mShown.sound.rate, params.getPadBpm(),
                                                division, maxPadRegions);
    if (slices.empty())
    {
        status("Grid-Chop failed");
        return;
    }
    for (auto& slice : slices)
        slice = snap(snapBothEdges, slice.start, slice.end, params);
    laySlices(pad, slices, "Grid-Chop");
}

void WaveformChopCommands::laySlices(int pad, const std::vector<SampleRange>& slices,
                                     const juce::String& undoName)
{
    auto* pads = mServices.padManager;
    const int64_t length = mShown.sound.length;
    if (length < 2 || pads == nullptr || slices.empty() || !isValidPadNumber(pad))
        return;
    auto& params = pads->padParameters(pad);
    const WaveformChopEdits edit(pads, pad);
    WaveformChopEdits::laySlices(params, slices, length);
    const int selected = WaveformSampleEdits::selectedPadOf(pads);
    // The selection follows the selected pad, which need not be the pad just written: its first
    // chop if it has any, otherwise none.
    if (mHooks.select)
        mHooks.select(selected >= 0 && pads->padParameters(selected).regionCount() > 0 ? 0 : -1);
    if (mHooks.commit)
        mHooks.commit(edit.finish(true), undoName);
    // The view takes in the chops.
    if (mHooks.laid)
        mHooks.laid(std::clamp<int64_t>(slices.front().start, 0, length),
                    std::min(slices.back().end, length));
}

int64_t WaveformChopCommands::gridAnchor(PadParameters& pad) const
{
    WaveformGridModel::Sound sound;
    sound.id = pad.sampleIdSnapshot();
    // Without a cache the version is 0 and no audio is set here, so the anchor has to come from
    // the remaining values.
    sound.version = mServices.sampleCache != nullptr ? mServices.sampleCache->getVersion(sound.id) : 0;
    sound.length = mShown.sound.length;
    sound.rate = mShown.sound.rate;
    if (sound.id.isNotEmpty() && mServices.sampleCache != nullptr)
        sound.audio = mServices.sampleCache->getBuffer(sound.id);
    // An empty list of chops counts the same as a missing one.
    const auto regions = pad.getTree().getChildWithName(ids::regions);
    return mGrid.anchor(sound, pad.mirror().getFloat(PadMirrorField::startPoint),
                        regions.isValid() && regions.getNumChildren() > 0);
}
} // namespace ovra::ui::waveform
