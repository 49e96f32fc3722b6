/*
 * Sweeps a cascade of all-pass stages and mixes it with the input. For each sample the oscillator
 * sets a break frequency, from which one coefficient is derived and shared by all active stages of
 * both channels. Each channel keeps its own stage memory and feedback value between blocks, while
 * the oscillator is common to both, so their sweeps stay in step.
 */
#include "effects/builtin/PhaserEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/LfoRate.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int PhaserEffect::getType() const
{
    return static_cast<int>(EffectType::phaser);
}

bool PhaserEffect::isParameterEnabled(int index) const
{
    if (index != rateParam)
        return true;
    return effectmath::freeRateInUse(getValueById("sync"), 5);
}

void PhaserEffect::clearState() noexcept
{
    mChannels = {};
    mLfo.restart();
}

void PhaserEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                           const float*) noexcept
{
    const int n = startModulatedBlock(buffer, numSamples, mLfo, rateParam, syncParam, transport);
    if (n == 0)
        return;
    // Depth, feedback and centre are each taken once per block, so within a block the oscillator
    // alone moves the break frequency.
    const float depth = smoother(depthParam).skip(n);
    const float feedback = smoother(feedbackParam).skip(n);
    const float centre = smoother(centreParam).skip(n);
    const int stages = 2 * effectmath::choiceIndex(getValue(stagesParam), 3) + 2;

    const auto sr = static_cast<float>(runningRate());
    // The cap of 0.95 keeps the loop gain below 1, as the all-pass chain itself passes every
    // frequency at unity gain.
    const float g = std::clamp(feedback * 0.01f, 0.0f, 0.95f);
    const float k = std::clamp(depth * 0.01f, 0.0f, 1.0f);
    const float c = heldFrequency(centre, sr);
    const float piOverRate = juce::MathConstants<float>::pi / sr;

    const int channels = std::min(buffer.getNumChannels(), 2);
    // Stages outside the current count are emptied, so that raising the count later does not bring
    // back old samples. With 4 stages, entries 4 to 7 are cleared.
    for (int ch = 0; ch < channels; ++ch)
        for (int s = stages; s < maxStages; ++s)
        {
            mChannels[static_cast<size_t>(ch)].inputs[static_cast<size_t>(s)] = 0.0f;
            mChannels[static_cast<size_t>(ch)].outputs[static_cast<size_t>(s)] = 0.0f;
        }

    float* data[2] = { buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr };
    float f = c;
    for (int i = 0; i < n; ++i)
    {
        // At full depth a centre of 1000 Hz sweeps between 250 and 4000 Hz.
        f = c * std::exp2(2.0f * mLfo.sine() * k);
        const float limited = heldFrequency(f, sr);
        const float t = std::tan(limited * piOverRate);
        // A break frequency at a quarter of the sample rate gives t = 1 and a = 0, which turns
        // each stage into a plain one-sample delay.
        const float a = (t - 1.0f) / (t + 1.0f);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& state = mChannels[static_cast<size_t>(ch)];
            const float x = data[ch][i];
            float u = x + g * state.feedback;
            for (int s = 0; s < stages; ++s)
            {
                const auto si = static_cast<size_t>(s);
                const float y = a * u + state.inputs[si] - a * state.outputs[si];
                state.inputs[si] = effectmath::flushed(u);
                state.outputs[si] = effectmath::flushed(y);
                u = y;
            }
            // Used for the next sample's input, so the feedback path is one sample long.
            state.feedback = effectmath::storable(u);
            // The halved sum passes frequencies the chain leaves in phase and cancels those it
            // inverts. Without feedback, two stages do that at the break frequency, where each
            // turns the phase by 90 degrees.
            data[ch][i] = (x + u) * 0.5f;
        }
        mLfo.advance();
    }
    // The swept value of the block's last sample, taken before heldFrequency is applied.
    mLastFrequency = f;
}
} // namespace ovra
