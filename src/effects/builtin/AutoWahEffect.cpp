/*
 * Filters each channel through a band-pass whose frequency is worked out anew for each sample,
 * from the input's mean square or from a sine LFO. process fixes the parameters for the block,
 * turns the modulation m into an octave shift of the centre, and writes the resulting coefficients
 * over those the filters already hold. The constructor and prepareForRate therefore have to supply
 * second-order coefficient objects first. Filter memory, envelope and LFO carry on from block to
 * block until clearState.
 */
#include "effects/builtin/AutoWahEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/EnvelopeFollower.h"
#include "effects/builtin/LfoRate.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Band-pass with 0 dB at frequency f (already limited) for an inverse Q, as b0 b1 b2 a1 a2.
std::array<float, 5> bandPass(float f, float inverseQ, float sr) noexcept
{
    // n is the cotangent of the bilinear transform, so f must lie strictly between 0 and half the
    // rate. At f = sr / 4, n is 1; with inverseQ = 0.25 that gives c1 = 0.444, b0 = 0.111, a1 = 0
    // and a2 = 0.778.
    const float n = 1.0f / std::tan(juce::MathConstants<float>::pi * f / sr);
    const float c1 = 1.0f / (1.0f + inverseQ * n + n * n);
    return { c1 * n * inverseQ, 0.0f, -c1 * n * inverseQ, 2.0f * c1 * (1.0f - n * n),
             c1 * (1.0f - inverseQ * n + n * n) };
}

bool isEnvelopeMode(float raw) noexcept
{
    return raw >= 0.5f;
}
} // namespace

AutoWahEffect::AutoWahEffect()
{
    // A pass-through, but given as second order so that the object has room for the five values
    // that process copies in.
    for (auto& filter : mFilters)
        filter.coefficients = new juce::dsp::IIR::Coefficients<float>(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

int AutoWahEffect::getType() const
{
    return static_cast<int>(EffectType::autoWah);
}

bool AutoWahEffect::isParameterEnabled(int index) const
{
    const bool envelope = isEnvelopeMode(getValueById("mode"));
    switch (index)
    {
        case rateParam: return !envelope && effectmath::freeRateInUse(getValueById("sync"), 5);
        case sensitivityParam: return envelope;
        case syncParam: return !envelope;
        default: return true;
    }
}

void AutoWahEffect::prepareForRate(double rate)
{
    const auto c = bandPass(600.0f, 0.25f, static_cast<float>(rate));
    // This allocates, which is why it happens here, while process only overwrites the values
    // inside these objects.
    for (auto& filter : mFilters)
        filter.coefficients = new juce::dsp::IIR::Coefficients<float>(c[0], c[1], c[2], 1.0f, c[3], c[4]);
}

void AutoWahEffect::clearState() noexcept
{
    for (auto& filter : mFilters)
        filter.reset();
    mEnvelope = 0.0f;
    mLfo.restart();
}

void AutoWahEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                            const float*) noexcept
{
    const int n = startModulatedBlock(buffer, numSamples, mLfo, rateParam, syncParam, transport);
    if (n == 0)
        return;
    const float depth = smoother(depthParam).skip(n);
    const float sensitivity = smoother(sensitivityParam).skip(n);
    const float resonance = smoother(resonanceParam).skip(n);
    const float centre = smoother(centreParam).skip(n);
    const bool envelope = isEnvelopeMode(getValue(modeParam));

    const auto sr = static_cast<float>(runningRate());
    const float k = std::clamp(depth * 0.01f, 0.0f, 1.0f);
    // Sensitivity 50 gives a gain of 15, so an RMS level of 1/15 (0.067) already reaches the full
    // sweep.
    const float gain = sensitivity < 0.0f ? 0.0f : std::min(sensitivity * 0.01f, 1.0f) * 30.0f;
    const float c = heldFrequency(centre, sr);
    const float inverseQ = resonance < 0.3f ? 1.0f / 0.3f : 1.0f / std::min(resonance, 20.0f);
    // The share of each new power that enters the envelope, for a time constant of 8 ms: at a rate
    // of 48000 about 1/384, or 0.0026.
    const auto smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.008 * runningRate())));

    const int channels = std::min(buffer.getNumChannels(), 2);
    float* data[2] = { buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr };
    float f = c;
    bool overflowed = false;
    for (int i = 0; i < n; ++i)
    {
        float m = 0.0f;
        if (envelope)
        {
            // Both channels are read before the loop below overwrites them, and they share one
            // envelope, so left and right sweep together. Mono input counts as both sides, which
            // leaves its power at xL * xL.
            const float xL = data[0][i];
            const float xR = channels > 1 ? data[1][i] : xL;
            const float power = (xL * xL + xR * xR) * 0.5f;
            mEnvelope = effectmath::flushed(effectmath::averaged(mEnvelope, power, smoothing));
            m = std::clamp(std::sqrt(std::max(mEnvelope, 0.0f)) * gain, 0.0f, 1.0f);
        }
        else
        {
            m = mLfo.sine();
        }
        // With depth 100 and m = 1 a centre of 600 Hz moves up by 2.5 octaves to about 3394 Hz; m
        // = -1 moves it down to about 106 Hz.
        f = c * std::exp2(m * k * 2.5f);
        // Only the filter gets the limited frequency; mLastFrequency keeps f as it was before this
        // limit.
        const float limited = heldFrequency(f, sr);
        const auto coefficients = bandPass(limited, inverseQ, sr);
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& filter = mFilters[static_cast<size_t>(ch)];
            std::copy(coefficients.begin(), coefficients.end(), filter.coefficients->getRawCoefficients());
            const float x = data[ch][i];
            const float y = filter.processSample(x);
            // The state of a non-finite or overflowing sample would stay in the filter.
            overflowed = overflowed || !std::isfinite(y) || !(std::abs(x) < 1.0e18f);
            data[ch][i] = y;
        }
        if (!envelope)
            mLfo.advance();
    }
    mLastFrequency = f;
    // Both filters restart even if one channel caused it. The envelope needs no such reset,
    // because flushed has already turned NaN or infinity into 0.
    if (overflowed)
        for (auto& filter : mFilters)
            filter.reset();
}
} // namespace ovra
