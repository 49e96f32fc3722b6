/*
 * Saves each engine value just before a project's own value replaces it, and later writes the
 * saved list back. apply() and restore() form a pair around one engine: mRemembered holds the
 * engine settings, while the metronome sound has its own flag and string because it is set through
 * a different engine call. mApplied is set only once something was really overridden.
 */
#include "processor/ProjectOutputStageOverride.h"

#include "engine/AudioEngine.h"
#include "model/Identifiers.h"
#include "processor/EngineSettingValues.h"

namespace ovra
{
const std::vector<juce::Identifier>& ProjectOutputStageOverride::engineKeys()
{
    static const std::vector<juce::Identifier> keys{
        ids::outputStageEnabled,
        ids::outputSaturationEnabled,
        ids::outputSlewEnabled,
        ids::outputDacInlEnabled,
        ids::outputVcaZipperEnabled,
        ids::outputMixPhaseInvertEnabled,
        ids::outputLowMidVoicingEnabled,
        ids::outputPresenceDipEnabled,
        ids::routedChannelsStayInMain,
        ids::inputStageEnabled,
        ids::inputSaturationEnabled,
        ids::inputSlewEnabled,
        ids::inputPreampNoiseEnabled,
        ids::inputHfDroopEnabled,
        ids::inputPhaseInversionEnabled,
        ids::inputAntiAliasEnabled,
        ids::sampleHoldEnabled,
        ids::dacInlEnabled,
        ids::carryGlitchEnabled,
        ids::comparatorDitherEnabled,
        ids::settlingEnabled,
        ids::noiseFloorEnabled,
        ids::clockBleedEnabled,
        ids::dcRemovalEnabled,
        ids::sp1200SevenBitPitch,
        ids::sp1200SampleRate,
        ids::sp1200Mode,
        ids::engineBitDepth,
        ids::previewGain,
    };
    return keys;
}

void ProjectOutputStageOverride::apply(const juce::ValueTree& projectSettings, AudioEngine& engine)
{
    // Undoing the previous override first makes the values read below the machine's; without it, a
    // second project would remember the first project's settings as the originals.
    restore();
    mEngine = &engine;

    if (const auto engineSection = projectSettings.getChildWithName(ids::engine); engineSection.isValid())
    {
        for (const auto& key : engineKeys())
        {
            // A key the project leaves out is neither changed nor remembered, so restore() will
            // not overwrite what the machine sets for it meanwhile.
            if (!engineSection.hasProperty(key))
                continue;
            // The value has to be read before the next statement overwrites it in the engine.
            mRemembered.push_back({key, engineSettingValue(engine, key)});
            applyEngineSettingValue(engine, key, engineSection.getProperty(key));
            mApplied = true;
        }
    }

    if (const auto metronome = projectSettings.getChildWithName(ids::metronome);
        metronome.isValid() && metronome.hasProperty(ids::metronomeSound))
    {
        mMachineClickKind = engine.getMasterStage().getClickKind();
        mClickKindRemembered = true;
        engine.setMetronomeSound(metronome.getProperty(ids::metronomeSound).toString());
        mApplied = true;
    }
}

void ProjectOutputStageOverride::restore()
{
    // This also covers the first apply() and the destructor after an earlier restore(), where the
    // engine is not touched.
    if (!mApplied || mEngine == nullptr)
        return;

    for (const auto& remembered : mRemembered)
        applyEngineSettingValue(*mEngine, remembered.key, remembered.machineValue);
    if (mClickKindRemembered)
        mEngine->setMetronomeSound(mMachineClickKind);

    mRemembered.clear();
    mClickKindRemembered = false;
    mMachineClickKind = "default";
    mApplied = false;
    mEngine = nullptr;
}

bool ProjectOutputStageOverride::remembers(const juce::Identifier& key) const
{
    // The metronome sound is not among the engine keys, so its own flag answers for it.
    if (key == ids::metronomeSound)
        return mClickKindRemembered;
    for (const auto& remembered : mRemembered)
        if (remembered.key == key)
            return true;
    return false;
}
} // namespace ovra
