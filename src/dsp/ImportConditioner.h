#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "dsp/ConverterModel.h"
#include "dsp/DcRemovalFilter.h"
#include "dsp/InputAntiAliasFilter.h"
#include "dsp/InputGainStage.h"

namespace ovra
{

// The switches of the input stage model, the analogue path before the converter, which the
// conditioning of an import and the live sampler's input both take.
struct InputStageModelSwitches
{
    bool inputStage = true;
    bool saturation = true;
    bool slew = true;
    bool preampNoise = true;
    bool hfDroop = true;
    bool phaseInversion = false;

    bool operator==(const InputStageModelSwitches&) const = default;
};

// What one conditioning run does: the machine settings of the input path and converter, the
// machine rate and bit depth. A run copies these once at its start, so a settings change made
// meanwhile on the message thread applies to the next run, never half-way through this one.
struct ConditioningSettings : InputStageModelSwitches
{
    static constexpr int defaultBitDepth = 12;
    static constexpr double defaultTargetRate = 26040.0;

    bool antiAlias = true;
    bool sampleHold = true;
    bool dacInl = true;
    bool carryGlitch = true;
    bool comparatorDither = true;
    bool settling = true;
    bool noiseFloor = true;
    bool clockBleed = true;
    bool liveTake = false; // the buffer is a live take: the input stage model is skipped
    bool dcRemoval = true;
    int bitDepth = defaultBitDepth;        // 6..24
    double targetRate = defaultTargetRate; // Hz, 8000..48000

    bool operator==(const ConditioningSettings&) const = default;
};

// The result of one conditioning run.
struct ConditionedSample
{
    std::unique_ptr<juce::AudioBuffer<float>> buffer; // nullptr on failure
    double sourceRate = 0.0;
    double rate = 0.0;    // the rate the buffer was actually converted to; 0 on failure
    int32_t bitDepth = 0; // the depth the run actually used
    bool ok = false;
    juce::String message;
};

// State of the import conditioning: the settings, the DC filter, the input stage, the
// converter model and the noise table of the machine's noise floor.
//
// Settings may be changed from any thread at any time; a run in progress keeps the settings it
// started with and reports the rate and depth it used. Runs themselves are serialised by the
// conditioner (its filter and generator state belongs to one run at a time).
class ImportConditioner
{
public:
    static constexpr int noiseTableSize = 16384;
    static constexpr uint32_t noiseSeed = 4242;
    static constexpr int minBitDepth = 6;
    static constexpr int maxBitDepth = 24;
    static constexpr double minTargetRate = 8000.0;
    static constexpr double maxTargetRate = 48000.0;

    ImportConditioner();

    ConditioningSettings settings() const;
    void setSettings(const ConditioningSettings& newSettings);

    void setBitDepth(int bits);
    void setTargetRate(double rate);
    void setDcRemovalEnabled(bool enabled);
    void setLiveTake(bool isLiveTake);
    bool isLiveTake() const;

    const std::array<float, noiseTableSize>& noiseTable() const { return mNoiseTable; }
    const ConverterModel& converter() const { return mConverter; }

    // One conditioning run (see processImportedSample).
    ConditionedSample condition(juce::AudioBuffer<float>& buffer, double sourceRate);

private:
    static ConditioningSettings clamped(ConditioningSettings s);
    void runStages(juce::AudioBuffer<float>& buffer, double sourceRate, const ConditioningSettings& s,
                   ConditionedSample& result);
    void addNoiseFloorAndClockBleed(juce::AudioBuffer<float>& out, const ConditioningSettings& s);
    const float* clockBleedTones(double rate, int numSamples, std::array<float, 3>& phasesAfter);

    // The summed clock-bleed tones of the first samples at the last rate used (about 40 s at
    // the machine rate at most), and the tones' phases where the sequence ends.
    static constexpr size_t maxKeptToneSamples = size_t{1} << 20;

    mutable std::mutex mSettingsLock;
    ConditioningSettings mSettings;

    std::mutex mRunLock;
    DcRemovalFilter mDcFilter;
    InputGainStage mInputStage;
    InputAntiAliasFilter mInputFilter;
    ConverterModel mConverter;
    std::array<float, noiseTableSize> mNoiseTable{};
    std::vector<float> mToneSums;
    std::array<float, 3> mTonePhases{};
    double mToneRate = 0.0;
};

// Conditions one decoded buffer for the machine: DC removal, the analogue input stage, a 15 kHz
// input filter, anti-aliased conversion to the machine rate, the sample-and-hold curve, the
// 12-bit converter (or a plain bit reduction) and the noise floor with clock-bleed tones.
// The buffer is changed in place by the stages before the rate conversion. Never throws.
ConditionedSample processImportedSample(ImportConditioner& conditioner, juce::AudioBuffer<float>& buffer,
                                        double sourceRate);

} // namespace ovra
