// The SP-1200 mode in force and the header's memory readout.
#include "ui/mainview/MachineView.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace ovra::ui
{
namespace
{
constexpr int seqMeasureTicks = 12;
constexpr double bankSeconds = 65530.0 / 26040.0;
} // namespace

int MachineView::sp1200ModeInForce()
{
    return mProcessor.getEngine().getMachineMode();
}

void MachineView::showMemoryFull()
{
    lcdLines({"MEMORY FULL!"}, 1800);
}

void MachineView::updateRemReadout()
{
    const int mode = sp1200ModeInForce();
    if (mode == 0)
    {
        if (mParts.header->remReadoutShown)
            mParts.header->clearRemReadout();
        mMemory.rem = {};
        mMemory.sequence = {};
        mMemory.sequenceCountdown = 0;
        return;
    }
    const auto lengthOf = mProcessor.padLengthFunction();
    const auto& project = mProcessor.getProjectState();
    const auto pads = ovra::project::SpModeBudget::collectPads(project, lengthOf, -1);
    if (mMemory.sequenceCountdown <= 0 || !mMemory.sequence.valid)
    {
        mMemory.sequence =
            ovra::project::SpModeBudget::measureSequenceRegion(project, lengthOf, mProcessor.getProjectBpm());
        mMemory.sequenceCountdown = seqMeasureTicks;
        mProcessor.setRemainingNoteCapacity(mMemory.sequence.fits ? mMemory.sequence.limit - mMemory.sequence.used : -1);
    }
    --mMemory.sequenceCountdown;

    const auto status = ovra::project::SpModeBudget::memoryStatus(mode != 1, pads, mMemory.sequence);
    if (!status.lengthUnknown)
    {
        mMemory.rem.colour = status.level >= 2 ? 0xFFE53935u : status.level == 1 ? 0xFFFFB300u : 0xFF43A047u;
        mMemory.rem.text =
            ovra::project::formatMemoryReadout(status.remainingSeconds, status.largestFreeSeconds);
        const double capacity = (mode == 1 ? 4 : 8) * bankSeconds;
        mMemory.rem.fill = static_cast<float>(std::clamp(1.0 - status.remainingSeconds / capacity, 0.0, 1.0));
        mMemory.rem.valid = true;
    }
    if (!mMemory.rem.valid)
    {
        if (mParts.header->remReadoutShown)
            mParts.header->clearRemReadout();
        return;
    }
    const auto q =
        mMemory.rem.fill < 0.0f
            ? 0.0f
            : static_cast<float>(static_cast<int>(std::min(mMemory.rem.fill, 1.0f) * 128.0f + 0.49999997f)) /
                  128.0f;
    mParts.header->setRemReadout(mMemory.rem.text, juce::Colour(mMemory.rem.colour), q);
}
} // namespace ovra::ui
