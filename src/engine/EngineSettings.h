#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace ovra
{
// Switches of the machine's 12-bit output stage.
struct OutputStageSettings
{
    bool stageEnabled = true;  // outputStageEnabled
    bool saturation = true;    // outputSaturationEnabled
    bool slew = true;          // outputSlewEnabled
    bool phaseInvert = false;  // outputMixPhaseInvertEnabled
    bool lowMidVoicing = true; // outputLowMidVoicingEnabled
    bool dacInl = true;        // outputDacInlEnabled
    bool vcaZipper = true;     // outputVcaZipperEnabled
    bool presenceDip = true;   // outputPresenceDipEnabled
};

// The input conditioning's fourteen switches, in the order the conditioning takes them.
struct InputStageSwitches
{
    static constexpr int count = 14;
    std::array<bool, count> values{true, true, true, true, true, false, true,
                                   true, true, true, true, true, true,  true};

    // The settings keys, index for index.
    static const std::array<juce::Identifier, count>& keys();
    static int indexOf(const juce::Identifier& key) noexcept; // -1 when not an input-stage key
};

// The two switches of the voices' 12-bit path, derived from the output stage and the
// engine bit depth: both on only while the stage is on at exactly 12 bits.
struct TwelveBitPathSwitches
{
    bool dacInl = false;    // switch A
    bool vcaZipper = false; // switch B

    static TwelveBitPathSwitches derive(const OutputStageSettings& stage, int bitDepth) noexcept;
    bool operator==(const TwelveBitPathSwitches&) const = default;
};

// What the engine keeps of the machine's emulation settings. Written on the message
// thread one field at a time (each a single store); read by the audio thread.
struct EngineSettings
{
    OutputStageSettings output;
    bool sevenBitPitch = true;
    int32_t bitDepth = 12;
    InputStageSwitches inputStage;
    bool dcRemoval = true;
    int32_t machineRate = 26040;
    int32_t machineMode = 0;
    int32_t loopRepeats = 7;
    bool lockPitchOnRecord = false;
    float previewGain = 1.0f;
    TwelveBitPathSwitches twelveBitPath = TwelveBitPathSwitches::derive(OutputStageSettings{}, 12);

    static int32_t clampBitDepth(int bits) noexcept;
    static int32_t clampMachineRate(int hz) noexcept;
    static int32_t clampMachineMode(int mode) noexcept;
    static int32_t clampLoopRepeats(int repeats) noexcept;
    static float clampPreviewGain(float gain) noexcept;
};

// What the engine must do after a setting was stored, beyond storing it.
struct EngineSettingEffects
{
    bool known = false;                 // the key is one of the engine's settings
    bool twelveBitPathChanged = false;  // copy the derived switches into the renderer
    bool conditioningChanged = false;   // copy into the sample cache, bump its generation
    bool converterStageChanged = false; // re-apply the input stage (cache and live sampler)
    bool lowMidVoicingSwitch = false;   // run the low-mid voicing switch (value in the record)
    bool presenceDipSwitch = false;     // run the presence-dip switch (value in the record)
    bool sevenBitPitchChanged = false;  // copy into the renderer
    bool loopRepeatsChanged = false;    // copy into the renderer
    bool machineRateChanged = false;    // the processor compares with its prepared rate
    bool machineModeTurnedOn = false;   // the mode left 0: the project conforms to it
    bool previewGainChanged = false;    // store in the preview
};

// Stores one machine setting (already converted by the settings binding) into the
// record, clamped where the setting has a range, and says what else has to follow.
// The voicing switches are reported but not stored: their filters must be cleared
// first (see VoicingFilterBank::setLowMidEnabled and setPresenceDipEnabled).
EngineSettingEffects applyEngineSetting(EngineSettings& settings, const juce::Identifier& key,
                                        const juce::var& value);
} // namespace ovra
