#include "processor/PluginProcessor.h"

#include "disk/KitBudget.h"
#include "disk/SpModeBudget.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
#include "processor/PluginProcessorSongRecompileTrigger.h"
#include "project/ProjectMetadata.h"
#include "sequencer/ProjectSequencingLookups.h"

#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
constexpr int machineGridPpq = 24;
constexpr int machineDecay = 31;
constexpr int noLimit = std::numeric_limits<int>::max();

struct FilterStage
{
    bool ssm2044Bypass;
    bool chebyshevBypass;
    int chebyshevPreset;
};

// The hardware's filter stage of each output channel.
FilterStage filterStageForChannel(int channel) noexcept
{
    switch (channel)
    {
    case 1:
    case 2:
        return {false, true, 1};
    case 3:
        return {true, false, 1};
    case 4:
        return {true, false, 2};
    case 5:
        return {true, false, 3};
    case 6:
        return {true, false, 4};
    default:
        return {true, true, 1};
    }
}
} // namespace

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
        old = static_cast<double>(metadata.getProperty(ids::bpm, project::defaultProjectBpm));
        metadata.setProperty(ids::bpm, value, nullptr);
    }
    mEngine->getInternalTransport().bpm.store(value > 0.0 ? value : project::defaultProjectBpm);
    if (mSongModeOn.load() && std::abs(value - old) > 1e-9)
        mSongRecompileTrigger->triggerAsyncUpdate();
}

int PluginProcessor::conformProjectToMachineMode(bool refreshPadFilters)
{
    setProjectBpm(getProjectBpm());

    auto sequencer = mProjectState.getChildWithName(ids::sequencer);
    bool resolutionChanged = false;
    if (sequencer.isValid())
    {
        sequencer.setProperty(ids::sequencerGridPpq, machineGridPpq, nullptr);
        if (readSwingResolution(*mSequencerState) == 1)
        {
            sequencer.setProperty(ids::swingResolution, 0, nullptr);
            resolutionChanged = true;
        }
        auto segments = sequencer.getChildWithName(ids::segments);
        for (auto segment : segments)
            if (segment.hasType(ids::segment) && segment.hasProperty(ids::swing))
                segment.setProperty(ids::swing, snapSwingToMachine(segment.getProperty(ids::swing)), nullptr);
    }

    auto songs = mProjectState.getChildWithName(ids::songs);
    for (auto song : songs)
        for (auto steps : song)
        {
            if (!steps.hasType(ids::steps))
                continue;
            for (auto step : steps)
            {
                if (step.hasProperty(ids::bpmOverride))
                    step.setProperty(ids::bpmOverride,
                                     machineTempoRange.clamp(static_cast<double>(step.getProperty(ids::bpmOverride))),
                                     nullptr);
                if (step.hasProperty(ids::swingOverride))
                    step.setProperty(ids::swingOverride, snapSwingToMachine(step.getProperty(ids::swingOverride)),
                                     nullptr);
            }
        }

    int count = 0;
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& parameters = mPadManager->padParameters(pad);
        const auto& mirror = parameters.mirror();
        if (std::lround(mirror.getFloat(PadMirrorField::pitch)) != 0 &&
            mirror.getInt(PadMirrorField::decayTime) != machineDecay)
        {
            parameters.getTree().setProperty(ids::decayTime, machineDecay, nullptr);
            ++count;
        }
    }

    if (refreshPadFilters)
        applyPadFilterTypes();
    if (resolutionChanged)
        publishSequence();
    return count;
}

void PluginProcessor::applyPadFilterTypes()
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& parameters = mPadManager->padParameters(pad);
        const auto stage = filterStageForChannel(parameters.mirror().getInt(PadMirrorField::channelAssignment));
        auto tree = parameters.getTree();
        tree.setProperty(ids::ssm2044Bypass, stage.ssm2044Bypass, nullptr);
        tree.setProperty(ids::chebyshevBypass, stage.chebyshevBypass, nullptr);
        tree.setProperty(ids::chebyshevPreset, stage.chebyshevPreset, nullptr);
        tree.setProperty(ids::filterCutoff, 500.0, nullptr);
        tree.setProperty(ids::filterResonance, static_cast<double>(3.2f), nullptr);
        tree.setProperty(ids::filterEnvAmount, 100.0, nullptr);
    }
}

project::SpModeBudget::LengthFunction PluginProcessor::padLengthFunction()
{
    const double rate = static_cast<double>(mEngine->getEngineSettings().machineRate);
    auto& cache = mEngine->getSampleCache();
    return [this, &cache, rate](int index) -> project::SpModeBudget::PadLengthInfo
    {
        if (index < 0 || index >= numPads)
            return {};
        const auto id = mPadManager->padParameters(index).sampleIdBlock().readText();
        if (id.isEmpty())
            return {0, 0.0};
        const auto* buffer = cache.getBuffer(id);
        return {buffer != nullptr ? buffer->getNumSamples() : 0, rate};
    };
}

int PluginProcessor::sp1200RegionAllowanceSpSamples(int pad)
{
    const int mode = mEngine->getMachineMode();
    if (!isMachineModeOn(mode))
        return -1;
    const auto lengthOf = padLengthFunction();
    const auto kit = project::SpModeBudget::collectPads(mProjectState, lengthOf, pad);
    if (kit.lengthUnknown)
        return noLimit;
    int32_t free = project::KitBudget::regionAllowance(mode != static_cast<int>(MachineMode::Original), kit.items);
    free -= free % 2;
    return free >= 10 ? free - 9 : 0;
}
} // namespace ovra
