// The header's memory readout in SP-1200 mode.
#include "ui/mainview/MainViewMemoryReadoutModel.h"

#include "engine/AudioEngine.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

namespace ovra::ui::mainview
{
namespace
{
constexpr int seqMeasureTicks = 12;
constexpr double bankSeconds = 65530.0 / 26040.0;
} // namespace

MemoryReadoutModel::MemoryReadoutModel(PluginProcessor& processor)
    : mProcessor(processor)
{
}

MemoryReadoutModel::Reading MemoryReadoutModel::update()
{
    const int mode = mProcessor.getEngine().getMachineMode();
    if (mode == 0)
    {
        mValid = false;
        mText = {};
        mColour = 0;
        mFill = 0.0f;
        mSequence = {};
        mSequenceCountdown = 0;
        return {};
    }
    const auto lengthOf = mProcessor.padLengthFunction();
    const auto& project = mProcessor.getProjectState();
    const auto pads = ovra::disk::SpModeBudget::collectPads(project, lengthOf, -1);
    if (mSequenceCountdown <= 0 || !mSequence.valid)
    {
        mSequence =
            ovra::disk::SpModeBudget::measureSequenceRegion(project, lengthOf, mProcessor.getProjectBpm());
        mSequenceCountdown = seqMeasureTicks;
        mProcessor.setRemainingNoteCapacity(mSequence.fits ? mSequence.limit - mSequence.used : -1);
    }
    --mSequenceCountdown;

    const auto status = ovra::disk::SpModeBudget::memoryStatus(mode != 1, pads, mSequence);
    if (!status.lengthUnknown)
    {
        mColour = status.level >= 2 ? 0xFFE53935u : status.level == 1 ? 0xFFFFB300u : 0xFF43A047u;
        mText = ovra::disk::formatMemoryReadout(status.remainingSeconds, status.largestFreeSeconds);
        const double capacity = (mode == 1 ? 4 : 8) * bankSeconds;
        mFill = static_cast<float>(std::clamp(1.0 - status.remainingSeconds / capacity, 0.0, 1.0));
        mValid = true;
    }
    if (!mValid)
        return {};
    const auto q =
        mFill < 0.0f
            ? 0.0f
            : static_cast<float>(static_cast<int>(std::min(mFill, 1.0f) * 128.0f + 0.49999997f)) / 128.0f;
    return {true, mText, juce::Colour(mColour), q};
}
} // namespace ovra::ui::mainview
