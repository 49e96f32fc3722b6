/*
 * Turns a settings key and its value into a change of one field in the engine's record, plus flags
 * that tell the caller what has to follow. Numbers with a range pass through a clamp before they
 * are stored. The derived 12-bit path is worked out again whenever the bit depth or an output
 * switch it rests on is stored, so the two stay in step. Nothing here reaches the renderer or the
 * cache: AudioEngine::applyEngineSetting does that from the flags.
 */
#include "engine/EngineSettings.h"

#include "model/Identifiers.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
const std::array<juce::Identifier, InputStageSwitches::count>& InputStageSwitches::keys()
{
    // The order is a contract: conditioningFrom pairs these positions with its own list of fields,
    // and applyConverterStageSettings reads positions 0 to 5 by number. A key moved here alone
    // would drive the wrong switch.
    static const std::array<juce::Identifier, count> names{
        ids::inputStageEnabled,       ids::inputSaturationEnabled,  ids::inputSlewEnabled,
        ids::inputPreampNoiseEnabled, ids::inputHfDroopEnabled,     ids::inputPhaseInversionEnabled,
        ids::inputAntiAliasEnabled,   ids::sampleHoldEnabled,       ids::dacInlEnabled,
        ids::carryGlitchEnabled,      ids::comparatorDitherEnabled, ids::settlingEnabled,
        ids::noiseFloorEnabled,       ids::clockBleedEnabled};
    return names;
}

int InputStageSwitches::indexOf(const juce::Identifier& key) noexcept
{
    const auto& names = keys();
    for (int i = 0; i < count; ++i)
        if (names[static_cast<size_t>(i)] == key)
            return i;
    return -1;
}

TwelveBitPathSwitches TwelveBitPathSwitches::derive(const OutputStageSettings& stage, int bitDepth) noexcept
{
    // With the stage on, 12 bits passes the two switches through as they are; 16 bits, or the
    // stage off, gives false for both.
    if (!stage.stageEnabled || bitDepth != 12)
        return {};
    return {stage.dacInl, stage.vcaZipper};
}

int32_t EngineSettings::clampBitDepth(int bits) noexcept
{
    return std::clamp(bits, 6, 24);
}
int32_t EngineSettings::clampMachineRate(int hz) noexcept
{
    return std::clamp(hz, 8000, 48000);
}
int32_t EngineSettings::clampMachineMode(int mode) noexcept
{
    return std::clamp(mode, 0, 2);
}
int32_t EngineSettings::clampLoopRepeats(int repeats) noexcept
{
    return std::clamp(repeats, 1, 16);
}

float EngineSettings::clampPreviewGain(float gain) noexcept
{
    // std::clamp would hand a NaN straight back, so a gain that is not finite becomes full gain
    // first.
    return std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
}

EngineSettingEffects applyEngineSetting(EngineSettings& s, const juce::Identifier& key,
                                        const juce::var& value)
{
    EngineSettingEffects fx;
    fx.known = true;
    // Compares the derived pair before and after, so a store that makes no difference raises no
    // flag. From the defaults, going from 12 to 16 bits turns both switches off and reports a
    // change; going on from 16 to 20 leaves both off and reports none.
    auto rederive = [&]
    {
        const auto before = s.twelveBitPath;
        s.twelveBitPath = TwelveBitPathSwitches::derive(s.output, s.bitDepth);
        fx.twelveBitPathChanged = !(before == s.twelveBitPath);
    };

    if (key == ids::outputStageEnabled)
    {
        s.output.stageEnabled = static_cast<bool>(value);
        rederive();
    }
    else if (key == ids::outputSaturationEnabled)
        s.output.saturation = static_cast<bool>(value);
    else if (key == ids::outputSlewEnabled)
        s.output.slew = static_cast<bool>(value);
    else if (key == ids::outputDacInlEnabled)
    {
        s.output.dacInl = static_cast<bool>(value);
        rederive();
    }
    else if (key == ids::outputVcaZipperEnabled)
    {
        s.output.vcaZipper = static_cast<bool>(value);
        rederive();
    }
    else if (key == ids::outputMixPhaseInvertEnabled)
        s.output.phaseInvert = static_cast<bool>(value);
    else if (key == ids::outputLowMidVoicingEnabled)
        fx.lowMidVoicingSwitch = true;
    else if (key == ids::outputPresenceDipEnabled)
        fx.presenceDipSwitch = true;
    else if (const int index = InputStageSwitches::indexOf(key); index >= 0)
    {
        s.inputStage.values[static_cast<size_t>(index)] = static_cast<bool>(value);
        fx.converterStageChanged = true;
    }
    else if (key == ids::dcRemovalEnabled)
    {
        s.dcRemoval = static_cast<bool>(value);
        fx.conditioningChanged = true;
    }
    else if (key == ids::sp1200SampleRate)
    {
        s.machineRate = EngineSettings::clampMachineRate(static_cast<int>(value));
        fx.conditioningChanged = true;
        fx.machineRateChanged = true;
    }
    else if (key == ids::sp1200Mode)
    {
        const int before = s.machineMode;
        s.machineMode = EngineSettings::clampMachineMode(static_cast<int>(value));
        // Set just for the step away from 0, judged after the clamp: 0 to 5 is stored as 2 and
        // counts, 1 to 2 does not.
        fx.machineModeTurnedOn = before == 0 && s.machineMode != 0;
    }
    else if (key == ids::sp1200SevenBitPitch)
    {
        s.sevenBitPitch = static_cast<bool>(value);
        fx.sevenBitPitchChanged = true;
    }
    else if (key == ids::loopRepeats)
    {
        s.loopRepeats = EngineSettings::clampLoopRepeats(static_cast<int>(value));
        fx.loopRepeatsChanged = true;
    }
    else if (key == ids::engineBitDepth)
    {
        s.bitDepth = EngineSettings::clampBitDepth(static_cast<int>(value));
        fx.conditioningChanged = true;
        rederive();
    }
    else if (key == ids::previewGain)
    {
        s.previewGain = EngineSettings::clampPreviewGain(static_cast<float>(static_cast<double>(value)));
        fx.previewGainChanged = true;
    }
    else if (key == ids::lockPitchOnRecord)
        s.lockPitchOnRecord = static_cast<bool>(value);
    else
        fx.known = false;

    return fx;
}
} // namespace ovra
