#include "dsp/InputGainStage.h"

#include <algorithm>
#include <cmath>

namespace ovra
{

InputGainStage InputGainStage::freshForRate(double rate)
{
    InputGainStage stage;
    stage.sampleRate = rate;
    stage.slewLimit = static_cast<float>(1.3e7 / std::max(rate, 1.0));
    stage.channels[0].seed = firstChannelSeed;
    stage.channels[1].seed = secondChannelSeed;
    return stage;
}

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

float InputGainStage::processSample(InputStageChannelState& state, const InputStageParams& params, float v,
                                    float slewLimit, float noiseScale)
{
    const float pinned = std::min(params.clamp, params.rail);
    bool skipToEnd = false;
    float out = 0.0f;

    if (params.phaseInversion)
    {
        const float threshold = params.inversionBase - params.rail;
        if (v < threshold)
            state.latched = true;
        else if (v > threshold + 1.0f)
            state.latched = false;

        if (state.latched)
        {
            out = pinned;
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
        if (params.slew)
        {
            const float d = std::clamp(v - state.previous, -slewLimit, slewLimit);
            v = state.previous + d;
        }
        state.previous = v;

        float o = 0.0f;
        if (params.droop)
        {
            state.hfLowPass = state.hfLowPass + (v - state.hfLowPass) * 0.5f;
            o = (v - state.hfLowPass) * params.droopMix;
        }

        // The high-frequency part is boosted before the saturation and taken off after it.
        v = v + o;

        if (params.saturation)
        {
            const float upperKnee = params.rail - params.knee1 - params.knee2;
            const float lowerKnee = params.rail - params.knee1;
            if (v > upperKnee)
                v = upperKnee + 1.0f - std::exp(-(v - upperKnee));
            else if (v < -lowerKnee)
                v = -lowerKnee - 1.0f + std::exp(v + lowerKnee);
        }

        v = std::clamp(v, -params.clamp, params.clamp);
        v = v - o;
        v = std::clamp(v, -params.clamp, params.clamp);

        if (params.noise)
        {
            state.seed = state.seed * 1103515245u + 12345u;
            const float w =
                2.0f * static_cast<float>(state.seed & 0x7FFFFFFFu) * (1.0f / 2147483648.0f) - 1.0f;
            state.noiseLowPass = state.noiseLowPass + (w - state.noiseLowPass) * 0.02f;
            v = v + noiseScale * params.noiseLevel * (state.noiseLowPass * params.noiseMix + w);
        }
        out = v;
    }

    return out;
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
    const float k = std::max(2.0f * gain, 1e-6f);

    InputStageParams params;
    params.saturation = saturation;
    params.slew = slew;
    params.noise = noise;
    params.droop = droop;
    params.phaseInversion = phaseInversion;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& state = channels[static_cast<size_t>(ch)];
        float* samples = buffer.getWritePointer(ch);
        for (int n = 0; n < numSamples; ++n)
        {
            float y = processSample(state, params, samples[n] * k, slewLimit, gain);
            if (compensateLevel)
                y = y / k;
            samples[n] = y;
        }
    }
}

} // namespace ovra
