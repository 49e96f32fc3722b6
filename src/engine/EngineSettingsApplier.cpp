/*
 * Carries a changed machine setting from the engine's record to the parts that work from copies of
 * it: the sample cache's conditioner, the live sampler, the renderer and the master's output
 * stage. The free applyEngineSetting stores the value and returns flags, and the member of the
 * same name follows them. The smaller setters each update the record first and then push from it,
 * so the record stays the source of the copies.
 */
#include "engine/AudioEngine.h"

#include "model/Identifiers.h"

namespace ovra
{
// The machine settings' appliers (message thread).

namespace
{
// The conditioning part of the engine settings, in the form the import path takes.
ConditioningSettings conditioningFrom(const EngineSettings& s, const ConditioningSettings& previous)
{
    // Starting from the previous settings keeps the fields that the engine's record has no say in.
    ConditioningSettings c = previous;
    bool* switches[InputStageSwitches::count] = {
        &c.inputStage,       &c.saturation, &c.slew,       &c.preampNoise, &c.hfDroop,
        &c.phaseInversion,   &c.antiAlias,  &c.sampleHold, &c.dacInl,      &c.carryGlitch,
        &c.comparatorDither, &c.settling,   &c.noiseFloor, &c.clockBleed};
    for (int i = 0; i < InputStageSwitches::count; ++i)
        *switches[i] = s.inputStage.values[static_cast<size_t>(i)];
    c.dcRemoval = s.dcRemoval;
    c.bitDepth = s.bitDepth;
    c.targetRate = static_cast<double>(s.machineRate);
    return c;
}
} // namespace

EngineSettingEffects AudioEngine::applyEngineSetting(const juce::Identifier& key, const juce::var& value)
{
    // The namespace is spelled out because the member function hides the free one of the same
    // name.
    EngineSettingEffects effects = ovra::applyEngineSetting(mSettings, key, value);
    if (!effects.known)
        return effects;

    // The voicing switches take their state from the value itself, since the free function
    // reported them without storing them. The bit depth has its own branch because
    // setEngineBitDepth both copies the conditioning and derives the 12-bit path; the last branch
    // would otherwise do the same work by flag.
    if (effects.lowMidVoicingSwitch)
        setLowMidVoicingEnabled(static_cast<bool>(value));
    else if (effects.presenceDipSwitch)
        setPresenceDipEnabled(static_cast<bool>(value));
    else if (effects.converterStageChanged)
        applyConverterStageSettings();
    else if (key == ids::engineBitDepth)
        setEngineBitDepth(mSettings.bitDepth);
    else
    {
        if (effects.conditioningChanged)
            copyConditioningSettings();
        if (effects.twelveBitPathChanged)
            rederiveTwelveBitPath();
    }

    if (effects.sevenBitPitchChanged)
        mRenderer.setSevenBitPitch(mSettings.sevenBitPitch);
    if (effects.loopRepeatsChanged)
        mRenderer.setLoopLimit(mSettings.loopRepeats);
    if (effects.previewGainChanged)
        setPreviewGain(mSettings.previewGain);
    // Runs for any known key, which is how the output switches that raise no flag, such as
    // saturation and slew, reach the master.
    mMaster.setOutputStage(mSettings.output, mSettings.bitDepth);
    mMachineMode.store(mSettings.machineMode, std::memory_order_relaxed);
    return effects;
}

void AudioEngine::setLowMidVoicingEnabled(bool on)
{
    // The output stage clears the block's filters before it stores a switch that turns on.
    mSettings.output.lowMidVoicing = on;
    mMaster.setOutputStage(mSettings.output, mSettings.bitDepth);
}

void AudioEngine::setPresenceDipEnabled(bool on)
{
    mSettings.output.presenceDip = on;
    mMaster.setOutputStage(mSettings.output, mSettings.bitDepth);
}

// The cache's conditioner gets all fourteen switches, the live sampler the first six, picked by
// their position in InputStageSwitches::keys().
void AudioEngine::applyConverterStageSettings()
{
    copyConditioningSettings();

    const auto& values = mSettings.inputStage.values;
    LiveSampler::InputStageSwitches live;
    live.inputStage = values[0];
    live.saturation = values[1];
    live.slew = values[2];
    live.preampNoise = values[3];
    live.hfDroop = values[4];
    live.phaseInversion = values[5];
    mLiveSampler.setInputStageSwitches(live);
}

void AudioEngine::setEngineBitDepth(int bits)
{
    mSettings.bitDepth = EngineSettings::clampBitDepth(bits);
    copyConditioningSettings();
    rederiveTwelveBitPath();
    mMaster.setOutputStage(mSettings.output, mSettings.bitDepth);
}

void AudioEngine::copyConditioningSettings()
{
    {
        // The settings are read, merged and written back under one hold of the mutex. The
        // generation moves on after that, so whoever sees the new generation and then takes the
        // mutex finds the new settings in place.
        std::lock_guard<std::mutex> lock(mSampleCache.getConditioningMutex());
        auto& conditioner = mSampleCache.getConditioner();
        conditioner.setSettings(conditioningFrom(mSettings, conditioner.settings()));
    }
    // Every cached sound was conditioned under the old settings: stale from now on.
    mSampleCache.advanceSettingsGeneration();
}

void AudioEngine::rederiveTwelveBitPath() noexcept
{
    mSettings.twelveBitPath = TwelveBitPathSwitches::derive(mSettings.output, mSettings.bitDepth);
    mRenderer.setTwelveBitPathSwitches(mSettings.twelveBitPath.dacInl, mSettings.twelveBitPath.vcaZipper);
}
} // namespace ovra
