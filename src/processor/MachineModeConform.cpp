/*
 * Brings a project's sequencing and pads to the values of the machine mode and works out how much
 * sample memory a pad may still use. The conforming functions write straight into the value trees
 * with no undo manager, so their changes are not recorded as undo steps. Pad values are read from
 * each pad's mirror and written to its parameter tree. machineRegionAllowance measures the kit
 * with the lengths that padSoundLengths looks up in the sample cache.
 */
#include "processor/MachineModeConform.h"

#include "disk/KitBudget.h"
#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "model/MachineMode.h"
#include "model/PadManager.h"
#include "model/SequencerState.h"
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

// A true flag switches that filter off. No channel runs both filters at once.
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
    // Any other channel number runs unfiltered; the preset is still set to 1, so the stored value
    // stays defined.
    default:
        return {true, true, 1};
    }
}

// The grid, the swing resolution and every segment's swing; true when the resolution changed.
bool conformSequencerToMachine(juce::ValueTree& project, const SequencerState& sequencerState)
{
    // A ValueTree is a handle to shared data, so writing to this child changes the project itself.
    auto sequencer = project.getChildWithName(ids::sequencer);
    if (!sequencer.isValid())
        return false;
    bool resolutionChanged = false;
    sequencer.setProperty(ids::sequencerGridPpq, machineGridPpq, nullptr);
    // The resolution is read through sequencerState, while the new value goes into the project's
    // tree. Only a setting of 1 is changed and reported.
    if (readSwingResolution(sequencerState) == 1)
    {
        sequencer.setProperty(ids::swingResolution, 0, nullptr);
        resolutionChanged = true;
    }
    auto segments = sequencer.getChildWithName(ids::segments);
    // A segment without a swing property does not gain one here.
    for (auto segment : segments)
        if (segment.hasType(ids::segment) && segment.hasProperty(ids::swing))
            segment.setProperty(ids::swing, snapSwingToMachine(segment.getProperty(ids::swing)), nullptr);
    return resolutionChanged;
}

void conformSongStepsToMachine(juce::ValueTree& project)
{
    auto songs = project.getChildWithName(ids::songs);
    for (auto song : songs)
        for (auto steps : song)
        {
            if (!steps.hasType(ids::steps))
                continue;
            for (auto step : steps)
            {
                // Only overrides that exist are limited; a step without one stays without.
                if (step.hasProperty(ids::bpmOverride))
                    step.setProperty(ids::bpmOverride,
                                     machineTempoRange.clamp(static_cast<double>(step.getProperty(ids::bpmOverride))),
                                     nullptr);
                if (step.hasProperty(ids::swingOverride))
                    step.setProperty(ids::swingOverride, snapSwingToMachine(step.getProperty(ids::swingOverride)),
                                     nullptr);
            }
        }
}
} // namespace

MachineModeConformed conformSequencingAndPadsToMachine(juce::ValueTree& project, const SequencerState& sequencer,
                                                       PadManager& pads)
{
    MachineModeConformed conformed;
    conformed.swingResolutionChanged = conformSequencerToMachine(project, sequencer);
    conformSongStepsToMachine(project);
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& parameters = pads.padParameters(pad);
        const auto& mirror = parameters.mirror();
        // The pitch is rounded first: 0.4 counts as unpitched and keeps its decay, while 0.5
        // rounds to 1 and is reset. Pads already at the machine decay are not counted, so the
        // total tells how many really changed.
        if (std::lround(mirror.getFloat(PadMirrorField::pitch)) != 0 &&
            mirror.getInt(PadMirrorField::decayTime) != machineDecay)
        {
            parameters.getTree().setProperty(ids::decayTime, machineDecay, nullptr);
            ++conformed.padsWithDecayReset;
        }
    }
    return conformed;
}

// Overwrites the filter settings of every pad, whatever they were. The stage follows the channel
// assignment, so it has to be applied again after an assignment changes.
void applyMachineFilterStages(PadManager& pads)
{
    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& parameters = pads.padParameters(pad);
        const auto stage = filterStageForChannel(parameters.mirror().getInt(PadMirrorField::channelAssignment));
        auto tree = parameters.getTree();
        tree.setProperty(ids::ssm2044Bypass, stage.ssm2044Bypass, nullptr);
        tree.setProperty(ids::chebyshevBypass, stage.chebyshevBypass, nullptr);
        tree.setProperty(ids::chebyshevPreset, stage.chebyshevPreset, nullptr);
        tree.setProperty(ids::filterCutoff, 500.0, nullptr);
        // Widening the float stores about 3.20000005, so a comparison with the double 3.2 would
        // fail.
        tree.setProperty(ids::filterResonance, static_cast<double>(3.2f), nullptr);
        tree.setProperty(ids::filterEnvAmount, 100.0, nullptr);
    }
}

disk::SpModeBudget::LengthFunction padSoundLengths(AudioEngine& engine, PadManager& pads)
{
    const double rate = static_cast<double>(engine.getEngineSettings().machineRate);
    auto& cache = engine.getSampleCache();
    // The returned function refers to the pads and the cache and must not outlive them. The rate
    // is copied, so a later change of the machine rate needs a new function.
    return [&pads, &cache, rate](int index) -> disk::SpModeBudget::PadLengthInfo
    {
        if (index < 0 || index >= numPads)
            return {};
        const auto id = pads.padParameters(index).sampleIdBlock().readText();
        if (id.isEmpty())
            return {0, 0.0};
        const auto* buffer = cache.getBuffer(id);
        // A sound that is not in the cache gives length 0 with the machine rate, whereas an empty
        // pad gives 0 with rate 0.0, so the two can be told apart.
        return {buffer != nullptr ? buffer->getNumSamples() : 0, rate};
    };
}

int machineRegionAllowance(AudioEngine& engine, PadManager& pads, const juce::ValueTree& project, int pad)
{
    const int mode = engine.getMachineMode();
    if (!isMachineModeOn(mode))
        return -1;
    const auto lengthOf = padSoundLengths(engine, pads);
    const auto kit = disk::SpModeBudget::collectPads(project, lengthOf, pad);
    if (kit.lengthUnknown)
        return noLimit;
    // The first argument is true for every machine mode except Original.
    int32_t free = disk::KitBudget::regionAllowance(mode != static_cast<int>(MachineMode::Original), kit.items);
    // The free amount is rounded down to an even number, then 9 are held back: 1001 becomes 1000
    // and returns 991, and 10 returns 1. Anything below 10, negative values included, returns 0,
    // so -1 keeps its meaning of no machine mode.
    free -= free % 2;
    return free >= 10 ? free - 9 : 0;
}
} // namespace ovra
