/*
 * Glides a state-variable filter towards its parameter values and mixes its outputs by mode. At
 * each block computeTargets turns the raw parameters into limited targets; process then moves
 * cutoff, Q and mode weights sample by sample and filters both channels with the same coefficients
 * but separate state. Coefficients are recomputed only while cutoff or Q moves or when they are
 * marked invalid. prepare and clearBuffers jump straight to the targets, so sound after either
 * starts without a glide.
 */
#include "effects/builtin/FilterEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int FilterEffect::getType() const
{
    return static_cast<int>(EffectType::filter);
}

float FilterEffect::targetCutoff(float parameter, float sampleRate) noexcept
{
    const float limit = sampleRate > 0.0f ? 0.45f * sampleRate : 20000.0f;
    // Written negated so that NaN also gives 20 Hz. At 44.1 kHz the upper limit is 19845 Hz, which
    // keeps the tangent in process well away from its pole at half the rate.
    if (!(parameter >= 20.0f))
        return 20.0f;
    return std::min(parameter, limit);
}

float FilterEffect::getCurrentCutoff() const noexcept
{
    // The glide variable is a base-2 logarithm: 9.9658 stands for about 1000 Hz.
    return std::exp2(mLogCutoff);
}

FilterEffect::Targets FilterEffect::computeTargets() const noexcept
{
    const float rate = static_cast<float>(getSampleRate());
    Targets t{};
    t.logCutoff = std::log2(targetCutoff(getValue(cutoffParam), rate));
    const float q = getValue(resonanceParam);
    // NaN falls to 0.5 here as well, so 1 / Q never exceeds 2.
    t.q = !(q >= 0.5f) ? 0.5f : std::min(q, 12.0f);
    const float mode = getValue(modeParam);
    int m = 0;
    // lround has no defined result for NaN or values beyond its range; those leave m at 0, the
    // low-pass.
    if (std::abs(mode) < 1.0e9f)
        m = static_cast<int>(std::lround(mode));
    // Exactly one weight is 1. All three later move by the same share, so their sum stays at 1,
    // within rounding, during a crossfade.
    t.low = m <= 0 ? 1.0f : 0.0f;
    t.high = m == 1 ? 1.0f : 0.0f;
    t.notch = m >= 2 ? 1.0f : 0.0f;
    return t;
}

void FilterEffect::jumpToTargets() noexcept
{
    const auto t = computeTargets();
    mLogCutoff = t.logCutoff;
    mQ = t.q;
    mWeights = {t.low, t.high, t.notch};
    // With the current values already on target, process would see no difference and keep stale
    // coefficients; the flag forces one computation.
    mCoefficientsValid = false;
    mState = {};
}

void FilterEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    // The share of the remaining distance covered per sample: at 48 kHz about 0.00104 here and
    // 0.00208 for the mode. The jump comes last because computeTargets reads the sample rate.
    mParamSmoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.02 * sampleRate)));
    mModeSmoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.01 * sampleRate)));
    jumpToTargets();
}

void FilterEffect::clearBuffers() noexcept
{
    Effect::clearBuffers();
    jumpToTargets();
}

void FilterEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                           const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n < 1 || buffer.getNumChannels() == 0 || !(getSampleRate() > 0.0))
        return;
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    updateSmoothingTargets();

    const auto t = computeTargets();
    const float rate = static_cast<float>(getSampleRate());
    // Channels past the second are left untouched; in mono the second channel's state is carried
    // through unchanged.
    const int channels = buffer.getNumChannels() == 1 ? 1 : 2;
    effectmath::zeroNonFiniteInput(buffer, channels, n);
    float* x0 = buffer.getWritePointer(0);
    float* x1 = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    const float pi = juce::MathConstants<float>::pi;

    // The whole state in locals for the block (the buffer's pointers could alias members).
    float logCutoffNow = mLogCutoff, qNow = mQ;
    float k = mK, a1 = mA1, a2 = mA2, a3 = mA3;
    float wLow = mWeights[0], wHigh = mWeights[1], wNotch = mWeights[2];
    bool valid = mCoefficientsValid;
    float s1 = mState[0], s2 = mState[1], z1 = mState[2], z2 = mState[3];

    // One sample of a channel through its filter state (first, second), mixed by
    // the mode weights of the moment.
    const auto filtered = [&](float x, float& first, float& second) noexcept
    {
        // Band and low are solved together from the input and the old state, so both must be known
        // before either state is overwritten. Low plus high equals x - k * band, which is the
        // notch.
        const float d = x - second;
        const float band = a1 * first + a2 * d;
        const float low = second + a2 * first + a3 * d;
        first = 2.0f * band - first;
        second = 2.0f * low - second;
        const float high = x - k * band - low;
        return wLow * low + wHigh * high + wNotch * (low + high);
    };

    for (int i = 0; i < n; ++i)
    {
        if (std::abs(t.logCutoff - logCutoffNow) > 1.0e-5f || std::abs(t.q - qNow) > 1.0e-5f || !valid)
        {
            // Equal steps in the logarithm are equal musical intervals: halfway from 100 to 1600
            // Hz is 400 Hz.
            const float logCutoff = logCutoffNow + (t.logCutoff - logCutoffNow) * mParamSmoothing;
            const float q = qNow + (t.q - qNow) * mParamSmoothing;
            // A step too small to change the float (around 4.6e-4 short of a high cutoff)
            // would leave the glide stuck there, recomputing every sample: it snaps instead.
            logCutoffNow = std::abs(t.logCutoff - logCutoff) <= 1.0e-5f || logCutoff == logCutoffNow
                               ? t.logCutoff
                               : logCutoff;
            qNow = std::abs(t.q - q) <= 1.0e-5f || q == qNow ? t.q : q;
            // At 1000 Hz, 48 kHz and Q 0.707, g is 0.0655 and a1 0.912. With g and k positive the
            // divisor stays above 1.
            const float g = std::tan(pi * std::exp2(logCutoffNow) / rate);
            k = 1.0f / qNow;
            a1 = 1.0f / (1.0f + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
            valid = true;
        }
        // Outside the test above, because a mode change alone needs no new coefficients.
        wLow += (t.low - wLow) * mModeSmoothing;
        wHigh += (t.high - wHigh) * mModeSmoothing;
        wNotch += (t.notch - wNotch) * mModeSmoothing;

        x0[i] = filtered(x0[i], s1, s2);
        if (x1 != nullptr)
            x1[i] = filtered(x1[i], z1, z2);
    }

    mLogCutoff = logCutoffNow;
    mQ = qNow;
    mK = k;
    mA1 = a1;
    mA2 = a2;
    mA3 = a3;
    mWeights = {wLow, wHigh, wNotch};
    mCoefficientsValid = valid;
    mState = {s1, s2, z1, z2};
    for (auto& s : mState)
    {
        // NaN fails this comparison, so the check below is still needed to stop it from
        // recirculating.
        if (std::abs(s) < 1.0e-20f)
            s = 0.0f;
        zeroIfNonFinite(s);
    }
}
} // namespace ovra
