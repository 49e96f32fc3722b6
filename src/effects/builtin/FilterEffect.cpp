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
    if (!(parameter >= 20.0f))
        return 20.0f;
    return std::min(parameter, limit);
}

float FilterEffect::getCurrentCutoff() const noexcept
{
    return std::exp2(mLogCutoff);
}

FilterEffect::Targets FilterEffect::computeTargets() const noexcept
{
    const float rate = static_cast<float>(getSampleRate());
    Targets t{};
    t.logCutoff = std::log2(targetCutoff(getValue(cutoffParam), rate));
    const float q = getValue(resonanceParam);
    t.q = !(q >= 0.5f) ? 0.5f : std::min(q, 12.0f);
    const float mode = getValue(modeParam);
    int m = 0;
    if (std::abs(mode) < 1.0e9f)
        m = static_cast<int>(std::lround(mode));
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
    mCoefficientsValid = false;
    mState = {};
}

void FilterEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    mParamSmoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.02 * sampleRate)));
    mModeSmoothing = static_cast<float>(1.0 - std::exp(-1.0 / (0.01 * sampleRate)));
    jumpToTargets();
}

void FilterEffect::reset()
{
    Effect::reset();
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
    const int channels = buffer.getNumChannels() == 1 ? 1 : 2;
    effectmath::zeroNonFiniteInput(buffer, channels, n);
    float* x0 = buffer.getWritePointer(0);
    float* x1 = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    const float pi = juce::MathConstants<float>::pi;

    for (int i = 0; i < n; ++i)
    {
        if (std::abs(t.logCutoff - mLogCutoff) > 1.0e-5f || std::abs(t.q - mQ) > 1.0e-5f ||
            !mCoefficientsValid)
        {
            const float logCutoff = mLogCutoff + (t.logCutoff - mLogCutoff) * mParamSmoothing;
            const float q = mQ + (t.q - mQ) * mParamSmoothing;
            // A step too small to change the float (around 4.6e-4 short of a high cutoff)
            // would leave the glide stuck there, recomputing every sample: it snaps instead.
            mLogCutoff = std::abs(t.logCutoff - logCutoff) <= 1.0e-5f || logCutoff == mLogCutoff ? t.logCutoff
                                                                                                 : logCutoff;
            mQ = std::abs(t.q - q) <= 1.0e-5f || q == mQ ? t.q : q;
            const float f = std::exp2(mLogCutoff);
            const float g = std::tan(pi * f / rate);
            mK = 1.0f / mQ;
            mA1 = 1.0f / (1.0f + g * (g + mK));
            mA2 = g * mA1;
            mA3 = g * mA2;
            mCoefficientsValid = true;
        }
        mWeights[0] += (t.low - mWeights[0]) * mModeSmoothing;
        mWeights[1] += (t.high - mWeights[1]) * mModeSmoothing;
        mWeights[2] += (t.notch - mWeights[2]) * mModeSmoothing;

        for (int c = 0; c < channels; ++c)
        {
            float& sample = c == 0 ? x0[i] : x1[i];
            float& ic1 = mState[static_cast<size_t>(2 * c)];
            float& ic2 = mState[static_cast<size_t>(2 * c + 1)];
            const float x = sample;
            const float d = x - ic2;
            const float band = mA1 * ic1 + mA2 * d;
            const float low = ic2 + mA2 * ic1 + mA3 * d;
            ic1 = 2.0f * band - ic1;
            ic2 = 2.0f * low - ic2;
            const float high = x - mK * band - low;
            sample = mWeights[0] * low + mWeights[1] * high + mWeights[2] * (low + high);
        }
    }

    for (auto& s : mState)
    {
        if (std::abs(s) < 1.0e-20f)
            s = 0.0f;
        zeroIfNonFinite(s);
    }
}
} // namespace ovra
