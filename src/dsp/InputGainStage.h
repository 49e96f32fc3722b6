#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace ovra
{

// Per-channel memory of the input amplifier model.
struct InputStageChannelState
{
    uint32_t seed = 0;         // state of the preamp noise generator (32-bit LCG)
    float noiseLowPass = 0.0f; // low-passed noise
    float previous = 0.0f;     // last output before noise (slew memory)
    float hfLowPass = 0.0f;    // low-pass behind the high-frequency droop
    bool latched = false;      // output pinned to the positive rail
};

// Electrical limits of the modelled amplifier, in its own units (a full-scale sample at 0 dB is
// 2.0). The defaults are the machine's values.
struct InputStageParams
{
    float rail = 12.0f;
    float knee1 = 1.5f;
    float knee2 = 0.35f;
    float clamp = 11.5f;
    float slewRate = 1.3e7f;
    float noiseLevel = 2e-7f;
    float noiseMix = 0.5f;
    float droopMix = 0.2f;
    float inversionBase = 3.5f;
    bool saturation = true;
    bool slew = true;
    bool noise = true;
    bool droop = true;
    bool phaseInversion = false;
};

// Model of the machine's analogue input amplifier: a gain switch (0, +20, +40 dB) or a user gain,
// phase inversion near the negative rail, slew-rate limiting, high-frequency droop, soft
// saturation towards the rails, hard rails and preamp noise.
//
// Callers fill a fresh record for every buffer (seeds 42 and 4242, all other state 0), so the
// same input always gives the same output.
struct InputGainStage
{
    static constexpr uint32_t firstChannelSeed = 42;
    static constexpr uint32_t secondChannelSeed = 4242;

    int mode = 0;          // 0 = x1, 1 = x10, 2 = x100; anything else acts as 0
    float userGain = 1.0f; // linear gain used instead of the mode
    bool useUserGain = false;
    bool compensateLevel = true;
    bool saturation = true;
    bool slew = true;
    bool noise = true;
    bool droop = true;
    bool phaseInversion = false;
    double sampleRate = 44100.0;
    float slewLimit = 0.0f; // largest change per sample of the scaled signal
    std::array<InputStageChannelState, 2> channels{};

    // A record ready for one buffer at the given rate: seeds set, slew limit derived from the
    // rate, every other state value 0.
    static InputGainStage freshForRate(double rate);

    // Runs the model over channels 0 and 1 in place; further channels are untouched.
    void process(juce::AudioBuffer<float>& buffer);

    // One sample of the model. v is already scaled by the caller.
    static float processSample(InputStageChannelState& state, const InputStageParams& params, float v,
                               float slewLimit, float noiseScale);

    float switchGain() const;
};

} // namespace ovra
