// The header's memory readout in SP-1200 mode.
#include "ui/mainview/MainViewMemoryReadoutModel.h"

#include "engine/AudioEngine.h"
#include "processor/MachineModeConform.h"
#include "sequencer/ProjectSequencingLookups.h"

#include <algorithm>
#include <utility>

namespace ovra::ui::mainview
{
namespace
{
// The countdown starts at 12 and drops by one in the same update, so a valid measurement serves 12
// updates before the next one.
constexpr int seqMeasureTicks = 12;
constexpr double bankSeconds = 65530.0 / 26040.0;
} // namespace

MemoryReadoutModel::MemoryReadoutModel(Sources sources)
    : mSources(std::move(sources))
{
}

// A pad of unknown length leaves the last good text, colour and fill standing; before the first
// good one nothing is shown.
MemoryReadoutModel::Reading MemoryReadoutModel::update()
{
    const int mode = mSources.engine.getMachineMode();
    if (mode == 0)
    {
        // Forgetting everything makes the next mode start with a new measurement and no old text.
        mValid = false;
        mText = {};
        mColour = 0;
        mFill = 0.0f;
        mSequence = {};
        mSequenceCountdown = 0;
        return {};
    }
    const auto lengthOf = padSoundLengths(mSources.engine, mSources.pads);
    const auto& project = mSources.project;
    const auto pads = ovra::disk::SpModeBudget::collectPads(project, lengthOf, -1);
    if (mSequenceCountdown <= 0 || !mSequence.valid)
    {
        mSequence =
            ovra::disk::SpModeBudget::measureSequenceRegion(project, lengthOf, readProjectBpm(project));
        mSequenceCountdown = seqMeasureTicks;
        // The recorder is told the room left, or -1 when the sequence does not fit.
        if (mSources.tellNoteCapacity)
            mSources.tellNoteCapacity(mSequence.fits ? mSequence.limit - mSequence.used : -1);
    }
    --mSequenceCountdown;

    const auto status = ovra::disk::SpModeBudget::memoryStatus(mode != 1, pads, mSequence);
    if (!status.lengthUnknown)
    {
        mColour = status.level >= 2 ? 0xFFE53935u : status.level == 1 ? 0xFFFFB300u : 0xFF43A047u;
        mText = ovra::disk::formatMemoryReadout(status.remainingSeconds, status.largestFreeSeconds);
        // Mode 1 counts 4 banks, about 10.07 seconds; with 2.52 left the fill is about 0.75.
        const double capacity = (mode == 1 ? 4 : 8) * bankSeconds;
        mFill = static_cast<float>(std::clamp(1.0 - status.remainingSeconds / capacity, 0.0, 1.0));
        mValid = true;
    }
    if (!mValid)
        return {};
    // Rounds to 1/128 steps: 0.3 gives 38.4, then 38 / 128 = 0.296875.
    const auto q =
        mFill < 0.0f
            ? 0.0f
            : static_cast<float>(static_cast<int>(std::min(mFill, 1.0f) * 128.0f + 0.49999997f)) / 128.0f;
    return {true, mText, juce::Colour(mColour), q};
}
} // namespace ovra::ui::mainview
