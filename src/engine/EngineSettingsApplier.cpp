#include "engine/AudioEngine.h"

namespace ovra
{
namespace
{
// The conditioning part of the engine settings, in the form the import path takes.
ConditioningSettings conditioningFrom(const EngineSettings& s, const ConditioningSettings& previous)
{
    ConditioningSettings c = previous;
    bool* switches[InputStageSwitches::count] = {&c.inputStage,  &c.saturation,      &c.slew,        &c.preampNoise,
                                                 &c.hfDroop,     &c.phaseInversion,  &c.antiAlias,   &c.sampleHold,
                                                 &c.dacInl,      &c.carryGlitch,     &c.comparatorDither,
                                                 &c.settling,    &c.noiseFloor,      &c.clockBleed};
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
    const EngineSettingEffects effects = ovra::applyEngineSetting(mSettings, key, value);
    if (!effects.known)
        return effects;

    mMaster.setOutputStage(mSettings.output, mSettings.bitDepth);
    if (effects.twelveBitPathChanged)
        mRenderer.setTwelveBitPathSwitches(mSettings.twelveBitPath.dacInl, mSettings.twelveBitPath.vcaZipper);
    if (effects.sevenBitPitchChanged)
        mRenderer.setSevenBitPitch(mSettings.sevenBitPitch);
    if (effects.loopRepeatsChanged)
        mRenderer.setLoopLimit(mSettings.loopRepeats);
    if (effects.conditioningChanged || effects.converterStageChanged)
    {
        {
            std::lock_guard<std::mutex> lock(mSampleCache.getConditioningMutex());
            auto& conditioner = mSampleCache.getConditioner();
            conditioner.setSettings(conditioningFrom(mSettings, conditioner.settings()));
        }
        // Every cached sound was conditioned under the old settings: stale from now on.
        mSampleCache.advanceSettingsGeneration();
    }
    mMachineMode.store(mSettings.machineMode, std::memory_order_relaxed);
    return effects;
}
} // namespace ovra
