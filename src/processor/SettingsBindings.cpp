/*
 * Ties the engine's and the pads' settings to the store: a getter reads the live component, an
 * applier changes it. Engine keys go through one helper that reads and applies them by key. The
 * machine's rate and mode add a follow-up: each applies the value, reads back what the engine then
 * holds and calls a processor hook if that calls for it. The lambdas refer to the engine and the
 * pads, which must outlive the bindings.
 */
#include "processor/SettingsBindings.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/EngineSettingValues.h"
#include "processor/settings/SettingsStore.h"

#include <cmath>

namespace ovra
{
namespace
{
// The engine keys whose applier is the engine's own (store, clamp, follow-up), in binding order
// around the processor's mainOutputChannel.
const juce::Identifier* const engineKeysBeforeOutputChannel[] = {
    &ids::outputStageEnabled,       &ids::outputSaturationEnabled,     &ids::outputSlewEnabled,
    &ids::outputDacInlEnabled,      &ids::outputVcaZipperEnabled,      &ids::outputMixPhaseInvertEnabled,
    &ids::outputLowMidVoicingEnabled, &ids::outputPresenceDipEnabled, &ids::mixerStripOrder,
    &ids::routedChannelsStayInMain,
};

const juce::Identifier* const engineKeysAfterOutputChannel[] = {
    &ids::inputStageEnabled,   &ids::inputSaturationEnabled,  &ids::inputSlewEnabled,
    &ids::inputPreampNoiseEnabled, &ids::inputHfDroopEnabled, &ids::inputPhaseInversionEnabled,
    &ids::inputAntiAliasEnabled, &ids::sampleHoldEnabled,     &ids::dacInlEnabled,
    &ids::carryGlitchEnabled,  &ids::comparatorDitherEnabled, &ids::settlingEnabled,
    &ids::noiseFloorEnabled,   &ids::clockBleedEnabled,       &ids::dcRemovalEnabled,
};

void bindEngineKey(SettingsStore& store, AudioEngine& engine, const juce::Identifier& key)
{
    // The key is copied into both lambdas, but the engine is held by reference.
    store.bind(
        key, [&engine, key] { return engineSettingValue(engine, key); },
        [&engine, key](const juce::var& value) { applyEngineSettingValue(engine, key, value); }, true);
}
} // namespace

void wireSettingsBindings(SettingsStore& store, const SettingsBindingTargets& targets)
{
    // The engine half must come first: the swing resolution's applier in the second half looks at
    // the engine's machine mode. In the reverse order a stored swing resolution of 1 would be
    // judged while a stored machine mode is not yet applied.
    wireEngineSettingsBindings(store, targets);
    wireMidiAndSequencerSettingsBindings(store, targets);
}

void wireEngineSettingsBindings(SettingsStore& store, const SettingsBindingTargets& targets)
{
    auto& engine = targets.engine;
    auto& pads = targets.pads;
    // A copy of the hooks, copied again into the lambdas, so a function installed in the targets
    // after this call never reaches them.
    const auto processor = targets.processor;

    for (const auto* key : engineKeysBeforeOutputChannel)
        bindEngineKey(store, engine, *key);

    // Stored as given; the routing and the output player read only an even pair that fits.
    store.bind(
        ids::mainOutputChannel, [processor] { return juce::var(processor.mainOutputChannel()); },
        [processor](const juce::var& value) { processor.setMainOutputChannel(static_cast<int>(value)); }, true);

    for (const auto* key : engineKeysAfterOutputChannel)
        bindEngineKey(store, engine, *key);

    store.bind(
        ids::sp1200SampleRate, [&engine] { return engineSettingValue(engine, ids::sp1200SampleRate); },
        [&engine, processor](const juce::var& value) {
            applyEngineSettingValue(engine, ids::sp1200SampleRate, value);
            // The rate is read back because the engine may keep another one than was asked.
            // Prepared at 26000, a rate of 26000.4 changes nothing, while 26001 asks for a new
            // preparation.
            const double rate = engine.getEngineSettings().machineRate;
            // The audio path follows at the housekeeping timer's next tick.
            if (std::abs(rate - processor.preparedEngineRate()) > 0.5)
                processor.requestReprepare();
        },
        true);

    store.bind(
        ids::sp1200Mode, [&engine] { return engineSettingValue(engine, ids::sp1200Mode); },
        [&engine, processor](const juce::var& value) {
            // Must be read before the new mode is applied, or the change from 0 could not be seen.
            // From 0 to 1 conforms the project, from 1 to 0 does not. A stored mode applied at
            // binding conforms it too if the engine is still at 0.
            const int before = engine.getEngineSettings().machineMode;
            applyEngineSettingValue(engine, ids::sp1200Mode, value);
            // Only entering a machine mode conforms the project; switching between modes does not.
            if (before == 0 && engine.getEngineSettings().machineMode != 0)
            {
                const int changedPads = processor.conformProjectToMachineMode();
                // This hook may be empty. When it is set it is called even with a count of 0.
                if (processor.machineModeConformed)
                    processor.machineModeConformed(changedPads);
            }
        },
        true);

    for (const auto* key : {&ids::sp1200SevenBitPitch, &ids::loopRepeats, &ids::engineBitDepth, &ids::previewGain,
                            &ids::lockPitchOnRecord})
        bindEngineKey(store, engine, *key);

    store.bind(
        ids::zeroCrossingSnapEnabled, [&pads] { return juce::var(pads.isZeroCrossingSnapEnabled()); },
        [&pads](const juce::var& value) { pads.setZeroCrossingSnapEnabled(static_cast<bool>(value)); }, true);
    store.bind(
        ids::makeupGainEnabled, [&pads] { return juce::var(pads.isMakeupGainEnabled()); },
        [&pads](const juce::var& value) { pads.setMakeupGainEnabled(static_cast<bool>(value)); }, true);
}
} // namespace ovra
