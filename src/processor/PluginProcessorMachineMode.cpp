/*
 * Fits the project to the engine's machine mode. A tempo is held both in the project's metadata
 * and in the transport, so setProjectBpm clamps it to the mode's range and updates both.
 * Conforming sends the stored tempo through that setter before sequencing and pads are adjusted.
 */
#include "processor/PluginProcessor.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "processor/MachineModeConform.h"
#include "processor/PluginProcessorSongRecompileTrigger.h"
#include "project/ProjectMetadata.h"
#include "sequencer/ProjectSequencingLookups.h"

#include <cmath>

namespace ovra
{
int PluginProcessor::getSp1200Mode()
{
    return mEngine->getMachineMode();
}

double PluginProcessor::getProjectBpm()
{
    return readProjectBpm(mProjectState);
}

void PluginProcessor::setProjectBpm(double bpm)
{
    if (!std::isfinite(bpm))
        return;
    const double value = tempoRangeForMode(mEngine->getMachineMode()).clamp(bpm);
    double old = project::defaultProjectBpm;
    auto metadata = mProjectState.getChildWithName(ids::metadata);
    if (metadata.isValid())
    {
        // The old tempo is read before it is overwritten, for the comparison at the end.
        old = static_cast<double>(metadata.getProperty(ids::bpm, project::defaultProjectBpm));
        metadata.setProperty(ids::bpm, value, nullptr);
    }
    mEngine->getInternalTransport().bpm.store(value > 0.0 ? value : project::defaultProjectBpm);
    // The clamped value is compared, so a request beyond the range while the tempo already sits at
    // that limit recompiles nothing; in song mode, 120 to 121 does.
    if (mSongModeOn.load() && std::abs(value - old) > 1e-9)
        mSongRecompileTrigger->triggerAsyncUpdate();
}

int PluginProcessor::conformProjectToMachineMode(bool refreshPadFilters)
{
    // Writing the tempo back to itself is what clamps it to the current mode.
    setProjectBpm(getProjectBpm());
    const auto conformed = conformSequencingAndPadsToMachine(mProjectState, *mSequencerState, *mPadManager);
    if (refreshPadFilters)
        applyPadFilterTypes();
    if (conformed.swingResolutionChanged)
        publishSequence();
    return conformed.padsWithDecayReset;
}

void PluginProcessor::applyPadFilterTypes()
{
    applyMachineFilterStages(*mPadManager);
}

disk::SpModeBudget::LengthFunction PluginProcessor::padLengthFunction()
{
    return padSoundLengths(*mEngine, *mPadManager);
}

int PluginProcessor::sp1200RegionAllowanceSpSamples(int pad)
{
    return machineRegionAllowance(*mEngine, *mPadManager, mProjectState, pad);
}
} // namespace ovra
