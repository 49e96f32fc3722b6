/*
 * Derives one gain from the combined power of both channels and applies it to each, then adds a
 * colouring that depends on the same gain reduction. For each sample, process runs the level
 * detector, the threshold and knee curve, the attack and release smoothing and the colour stage in
 * that order, so the detector sees the input before it is overwritten. The states live in locals
 * during the loop and go back to the members at the end, where the meter is worked out.
 */
#include "effects/builtin/CompressorEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int CompressorEffect::getType() const
{
    return static_cast<int>(EffectType::qorx160Compressor);
}

bool CompressorEffect::isParameterEnabled(int index) const
{
    // The cast makes a negative index huge, so it counts as enabled, like each index outside 4 to
    // 6.
    const auto unsignedIndex = static_cast<unsigned>(index);
    if (unsignedIndex < 4u || unsignedIndex > 6u)
        return true;
    for (int k = 0; k < getParamCount(); ++k)
        if (getParameterTable()[static_cast<size_t>(k)].id == "mode")
            return getValue(k) >= 0.5f;
    return false;
}

void CompressorEffect::clearState() noexcept
{
    mInputMeanSquare = 0.0f;
    mGainReductionDb = 0.0f;
    mColourState = {};
    mProgramState = 0.0f;
    mOutputMeanSquare = 0.0f;
    mMeterDb = -120.0f;
}

void CompressorEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                               const float*) noexcept
{
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    const auto [threshold, ratio] = takeThresholdAndRatio(n);
    const float output = smoother(outputParam).skip(n);
    const float attackMs = std::max(smoother(attackParam).skip(n), 0.01f);
    const float releaseMs = std::max(smoother(releaseParam).skip(n), 0.01f);
    float knee = smoother(kneeParam).skip(n);
    const bool manual = getValue(modeParam) >= 0.5f;
    // The negated test also turns a NaN knee into 0, which selects the hard threshold below.
    if (!(knee > 0.0f && manual))
        knee = 0.0f;

    const float f = static_cast<float>(runningRate());
    const float cRms = effectmath::onePole(0.030000001f, f);
    const float cColour = effectmath::onePole(0.00080000004f, f);
    const float cAttack = effectmath::onePole(attackMs * 0.001f, f);
    const float cRelease = effectmath::onePole(releaseMs * 0.001f, f);
    const float cOut = effectmath::onePole(0.3f, f);
    const float msPerSample = 1000.0f / static_cast<float>(getSampleRate());
    // Zero or negative, as the ratio is at least 1. Ratio 4 gives -0.75, so 8 dB over the
    // threshold asks for -6 dB and leaves 2 dB over.
    const float slopeFactor = 1.0f / ratio - 1.0f;

    const auto [x0, x1] = effectmath::finiteStereoInput(buffer, n);

    // The detector, gain and colour states in locals for the block (the buffer's pointers
    // could alias members).
    float inputMeanSquare = mInputMeanSquare, gainReductionDb = mGainReductionDb;
    float colour0 = mColourState[0], colour1 = mColourState[1];
    float programState = mProgramState, outputMeanSquare = mOutputMeanSquare;
    // Works on one channel in place and returns the squared result for the meter. Since d is held
    // to -1..1, the added square and cube terms stay within 0.0215 * k.
    const auto colourStage = [k0 = 1.0f - cColour](float& sample, float& state, float gain, float k) noexcept
    {
        const float y = sample * gain;
        state = effectmath::averaged(state, y, k0);
        const float d = std::clamp(state * 0.8f + y, -1.0f, 1.0f);
        sample = y + 0.0015f * k * d * d + 0.02f * k * d * d * d;
        return sample * sample;
    };

    for (int i = 0; i < n; ++i)
    {
        const float left = x0[i];
        const float right = x1 != nullptr ? x1[i] : left;
        inputMeanSquare =
            effectmath::averaged(inputMeanSquare, (left * left + right * right) * 0.5f, 1.0f - cRms);
        const float level = effectmath::meanSquareDb(inputMeanSquare);

        const float over = level - threshold;
        float effective;
        // The curve meets both straight parts: with a knee of 6 dB it gives 0 at over = -3, 0.75
        // at 0 and 3 at 3. The first test keeps a zero knee out of the division.
        if (knee > 0.0001f && over > -knee * 0.5f && over < knee * 0.5f)
            effective = (over + knee * 0.5f) * (over + knee * 0.5f) / (2.0f * knee);
        else
            effective = std::max(over, 0.0f);

        float attackCoefficient = cAttack;
        float releaseCoefficient = cRelease;
        if (!manual)
        {
            // Continuous compression takes the state from 0 to 1 in 250 ms, and its absence takes
            // it back in 500 ms.
            if (effective > 0.0f)
                programState = std::min(programState + msPerSample / 250.0f, 1.0f);
            else
                programState = std::max(programState - msPerSample / 500.0f, 0.0f);
            // An overshoot of 1 dB gives 30 ms, 11 dB gives 10 ms, and from 46 dB on it stays at 3
            // ms.
            const float attackTime = std::clamp(150.0f / (effective + 4.0f), 3.0f, 30.0f);
            const float releaseTime = 80.0f + 320.0f * programState;
            // 1 - 1/(t * f) approximates the exponential of onePole without an exp per sample: 10
            // ms at 48000 gives 1 - 1/480 = 0.9979. The max holds it at 0 when the time is shorter
            // than one sample.
            attackCoefficient = std::max(0.0f, 1.0f - 1.0f / (attackTime * 0.001f * f));
            releaseCoefficient =
                releaseTime > 0.0f ? std::max(0.0f, 1.0f - 1.0f / (releaseTime * 0.001f * f)) : 0.0f;
        }

        const float target = effective * slopeFactor;
        // More reduction (a falling level) comes with the attack, less with the release.
        gainReductionDb =
            effectmath::followed(gainReductionDb, target, releaseCoefficient, attackCoefficient);

        const float gain = effectmath::dbToGain(output + gainReductionDb);
        const float k = std::abs(gainReductionDb) * 0.06f + 1.0f;
        float q = colourStage(x0[i], colour0, gain, k);
        if (x1 != nullptr)
            q = (q + colourStage(x1[i], colour1, gain, k)) * 0.5f;
        outputMeanSquare = effectmath::averaged(outputMeanSquare, q, 1.0f - cOut);
    }

    // One non-finite value would otherwise persist in these recursions through later blocks.
    // programState is not among them, as it only moves in bounded steps within 0..1.
    zeroIfNonFinite(inputMeanSquare);
    zeroIfNonFinite(gainReductionDb);
    zeroIfNonFinite(colour0);
    zeroIfNonFinite(colour1);
    zeroIfNonFinite(outputMeanSquare);
    mInputMeanSquare = inputMeanSquare;
    mGainReductionDb = gainReductionDb;
    mColourState = {colour0, colour1};
    mProgramState = programState;
    mOutputMeanSquare = outputMeanSquare;
    const float meter = effectmath::levelDb(std::sqrt(mOutputMeanSquare));
    mMeterDb = std::abs(meter) < 200.0f ? meter : -120.0f;
}
} // namespace ovra
