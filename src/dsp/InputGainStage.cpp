/*
 * Models an analogue input amplifier one sample at a time, with separate state for up to two
 * channels. A block is scaled up by a drive factor, passed through the model and, if level
 * compensation is on, divided by the same factor. The order inside the model is latch, slew limit,
 * high-frequency boost, saturation and clamping, then noise. The block path picks a version
 * compiled for its switch settings, except with phase inversion on, which reads the switches at
 * run time. Channel state carries over from block to block, so a signal must be passed in order.
 */
#include "dsp/InputGainStage.h"

#include <algorithm>
#include <cmath>

namespace ovra
{

InputGainStage InputGainStage::freshForRate(double rate)
{
    InputGainStage stage;
    stage.sampleRate = rate;
    // The limit is a change per sample, so it falls as the rate rises: about 499.2 at 26040 Hz and
    // 270.8 at 48000 Hz. Rates below 1 are taken as 1 here, which avoids dividing by zero.
    stage.slewLimit = static_cast<float>(1.3e7 / std::max(rate, 1.0));
    // Fixed start seeds make the noise repeat exactly for each fresh stage.
    stage.channels[0].seed = firstChannelSeed;
    stage.channels[1].seed = secondChannelSeed;
    return stage;
}

// The user gain overrides the mode and is returned unlimited; process puts the floor under it. The
// modes are 20 dB apart, and a mode other than 1 or 2 means unity.
float InputGainStage::switchGain() const
{
    if (useUserGain)
        return userGain;
    if (mode == 2)
        return 100.0f;
    if (mode == 1)
        return 10.0f;
    return 1.0f;
}

namespace
{
// Which parts of the model run: read from the parameters per sample, or fixed when the block
// is compiled, so the per-sample work holds no switch tests.
struct SwitchesFromParams
{
    const InputStageParams& params;
    bool phaseInversion() const { return params.phaseInversion; }
    bool slew() const { return params.slew; }
    bool droop() const { return params.droop; }
    bool saturation() const { return params.saturation; }
    bool noise() const { return params.noise; }
};

// Phase inversion is fixed to off, so a block that needs it must not come this way. A switch added
// to modelSample needs a method both here and in SwitchesFromParams, as it is compiled against
// either.
template <bool Slew, bool Droop, bool Saturation, bool Noise>
struct FixedSwitches
{
    static constexpr bool phaseInversion() { return false; }
    static constexpr bool slew() { return Slew; }
    static constexpr bool droop() { return Droop; }
    static constexpr bool saturation() { return Saturation; }
    static constexpr bool noise() { return Noise; }
};

template <typename Switches>
inline __attribute__((always_inline)) float modelSample(InputStageChannelState& state, const InputStageParams& params, float v, float slewLimit,
                         float noiseScale, const Switches& on)
{
    const float pinned = std::min(params.clamp, params.rail);
    bool skipToEnd = false;
    float out = 0.0f;

    if (on.phaseInversion())
    {
        const float threshold = params.inversionBase - params.rail;
        // The gap of 1 between latching and release stops chatter around the threshold. For a
        // threshold T, an input of T - 0.1 latches, T + 0.5 keeps the latch and T + 1.1 releases
        // it.
        if (v < threshold)
            state.latched = true;
        else if (v > threshold + 1.0f)
            state.latched = false;

        if (state.latched)
        {
            out = pinned;
            // After release the slew limiter starts from the pinned level, not from the last value
            // before the latch. The droop and noise states stand still while latched.
            state.previous = pinned;
            skipToEnd = true;
        }
    }
    else
    {
        state.latched = false;
    }

    if (!skipToEnd)
    {
        if (on.slew())
        {
            // With inputs within -1..1 and a gain of 1, v moves by at most 4 per sample, far below
            // the limit at audio rates. At a gain of 100 a full swing is 400, which does get
            // limited at 48000 Hz.
            const float d = std::clamp(v - state.previous, -slewLimit, slewLimit);
            v = state.previous + d;
        }
        state.previous = v;

        float o = 0.0f;
        if (on.droop())
        {
            // For a step from 0 to 1 the low-pass goes to 0.5 and then 0.75, so the part treated
            // as high frequency is 0.5 and then 0.25, times droopMix.
            state.hfLowPass = state.hfLowPass + (v - state.hfLowPass) * 0.5f;
            o = (v - state.hfLowPass) * params.droopMix;
        }

        // The high-frequency part is boosted before the saturation and taken off after it.
        v = v + o;

        if (on.saturation())
        {
            // The curve leaves each knee with a slope of 1 and levels off 1 unit beyond it: 0.5
            // past the knee becomes about 0.39, and 2 past becomes about 0.86. The upper knee
            // differs from the lower by knee2, which makes the clipping asymmetric.
            const float upperKnee = params.rail - params.knee1 - params.knee2;
            const float lowerKnee = params.rail - params.knee1;
            if (v > upperKnee)
                v = upperKnee + 1.0f - std::exp(-(v - upperKnee));
            else if (v < -lowerKnee)
                v = -lowerKnee - 1.0f + std::exp(v + lowerKnee);
        }

        v = std::clamp(v, -params.clamp, params.clamp);
        // Below the knees and the clamp this cancels the boost, so droop only shows on loud
        // signals. If v was 0.3 under the clamp and o is 0.5, the sum is cut to the clamp and ends
        // 0.5 under it. A negative o can push v back over the clamp, hence the second clamp.
        v = v - o;
        v = std::clamp(v, -params.clamp, params.clamp);

        if (on.noise())
        {
            // The generator relies on unsigned wrap-around. The low 31 bits are scaled to -1..1;
            // for example 0x40000000 gives 0.
            state.seed = state.seed * 1103515245u + 12345u;
            const float w =
                2.0f * static_cast<float>(state.seed & 0x7FFFFFFFu) * (1.0f / 2147483648.0f) - 1.0f;
            state.noiseLowPass = state.noiseLowPass + (w - state.noiseLowPass) * 0.02f;
            // Added after the last clamp, so the output can pass the clamp by the noise amount.
            v = v + noiseScale * params.noiseLevel * (state.noiseLowPass * params.noiseMix + w);
        }
        out = v;
    }

    return out;
}

// The model over each channel in turn.
template <typename Switches>
void runOneByOne(InputStageChannelState* states, float* const* samples, int numChannels, int numSamples,
                 const InputStageParams& params, float k, float slewLimit, float gain, const Switches& on,
                 bool compensateLevel)
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The loop works on a local copy, since writes through the float pointer could alias the
        // caller's state. It must be stored back afterwards, or the next block would restart from
        // old state.
        InputStageChannelState state = states[ch];
        float* channel = samples[ch];
        for (int n = 0; n < numSamples; ++n)
        {
            float y = modelSample(state, params, channel[n] * k, slewLimit, gain, on);
            if (compensateLevel)
                y = y / k;
            channel[n] = y;
        }
        states[ch] = state;
    }
}

// The model over one or two channels with the switches fixed; both channels advance together,
// so their independent recurrences overlap.
template <typename Switches>
void runChannels(InputStageChannelState* states, float* const* samples, int numChannels, int numSamples,
                 const InputStageParams& params, float k, float slewLimit, float gain, bool compensateLevel)
{
    const Switches on{};
    if (numChannels == 2)
    {
        InputStageChannelState a = states[0];
        InputStageChannelState b = states[1];
        float* first = samples[0];
        float* second = samples[1];
        for (int n = 0; n < numSamples; ++n)
        {
            float y = modelSample(a, params, first[n] * k, slewLimit, gain, on);
            float z = modelSample(b, params, second[n] * k, slewLimit, gain, on);
            if (compensateLevel)
            {
                y = y / k;
                z = z / k;
            }
            first[n] = y;
            second[n] = z;
        }
        states[0] = a;
        states[1] = b;
        return;
    }

    runOneByOne(states, samples, numChannels, numSamples, params, k, slewLimit, gain, on, compensateLevel);
}

// Last of three nested choices that, with slew chosen in process, turn four run-time switches into
// one of 16 compiled loops.
template <bool Slew, bool Droop, bool Saturation>
void runWithNoiseSwitch(InputStageChannelState* states, float* const* samples, int numChannels, int numSamples,
                        const InputStageParams& params, float k, float slewLimit, float gain, bool compensateLevel)
{
    if (params.noise)
        runChannels<FixedSwitches<Slew, Droop, Saturation, true>>(states, samples, numChannels, numSamples, params,
                                                                  k, slewLimit, gain, compensateLevel);
    else
        runChannels<FixedSwitches<Slew, Droop, Saturation, false>>(states, samples, numChannels, numSamples,
                                                                   params, k, slewLimit, gain, compensateLevel);
}

template <bool Slew, bool Droop>
void runWithSaturationSwitch(InputStageChannelState* states, float* const* samples, int numChannels,
                             int numSamples, const InputStageParams& params, float k, float slewLimit, float gain,
                             bool compensateLevel)
{
    if (params.saturation)
        runWithNoiseSwitch<Slew, Droop, true>(states, samples, numChannels, numSamples, params, k, slewLimit, gain,
                                              compensateLevel);
    else
        runWithNoiseSwitch<Slew, Droop, false>(states, samples, numChannels, numSamples, params, k, slewLimit,
                                               gain, compensateLevel);
}

template <bool Slew>
void runWithDroopSwitch(InputStageChannelState* states, float* const* samples, int numChannels, int numSamples,
                        const InputStageParams& params, float k, float slewLimit, float gain, bool compensateLevel)
{
    if (params.droop)
        runWithSaturationSwitch<Slew, true>(states, samples, numChannels, numSamples, params, k, slewLimit, gain,
                                            compensateLevel);
    else
        runWithSaturationSwitch<Slew, false>(states, samples, numChannels, numSamples, params, k, slewLimit, gain,
                                             compensateLevel);
}
} // namespace

// Expects v already multiplied by the drive factor and returns it without level compensation; it
// uses only the state and parameters passed in.
float InputGainStage::processSample(InputStageChannelState& state, const InputStageParams& params, float v,
                                    float slewLimit, float noiseScale)
{
    return modelSample(state, params, v, slewLimit, noiseScale, SwitchesFromParams{params});
}

void InputGainStage::process(juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();
    const int numChannels = std::min(buffer.getNumChannels(), 2);
    if (numChannels <= 0)
        return;
    if (numSamples <= 0)
    {
        buffer.setNotClear();
        return;
    }

    const float gain = switchGain();
    // The floor keeps the compensating division by k finite when the gain is 0 or negative. Above
    // it k is twice the gain, so compensated noise is scaled by gain / k = 0.5 at each gain, for
    // example 10 / 20.
    const float k = std::max(2.0f * gain, 1e-6f);

    // Only the switches are copied; the rail, clamp, knee and mix values stay at the defaults of
    // InputStageParams.
    InputStageParams params;
    params.saturation = saturation;
    params.slew = slew;
    params.noise = noise;
    params.droop = droop;
    params.phaseInversion = phaseInversion;

    float* samples[2] = {buffer.getWritePointer(0), numChannels > 1 ? buffer.getWritePointer(1) : nullptr};
    if (phaseInversion)
    {
        const SwitchesFromParams on{params};
        runOneByOne(channels.data(), samples, numChannels, numSamples, params, k, slewLimit, gain, on,
                    compensateLevel);
        return;
    }

    if (slew)
        runWithDroopSwitch<true>(channels.data(), samples, numChannels, numSamples, params, k, slewLimit, gain,
                                 compensateLevel);
    else
        runWithDroopSwitch<false>(channels.data(), samples, numChannels, numSamples, params, k, slewLimit, gain,
                                  compensateLevel);
}

} // namespace ovra
