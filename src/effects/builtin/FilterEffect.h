#pragma once

#include "effects/Effect.h"

#include <array>

namespace ovra
{
// Resonant two-pole state-variable filter (trapezoidal, zero-delay feedback) with three
// modes: low-pass, high-pass and notch. Cutoff (in log frequency) and Q glide per sample on
// 20 ms one-pole smoothers; a mode change crossfades the outputs over about 10 ms.
// Reads its parameter values directly, not through the base smoothers. Channels 0 and 1.
class FilterEffect final : public Effect
{
public:
    static constexpr int modeParam = 0;
    static constexpr int cutoffParam = 1;
    static constexpr int resonanceParam = 2;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void clearBuffers() noexcept override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // The cutoff the filter heads for: the parameter held within 20 Hz .. 0.45 * rate (20 kHz
    // when the rate is not positive).
    static float targetCutoff(float parameter, float sampleRate) noexcept;
    // The cutoff reached so far (Hz).
    float getCurrentCutoff() const noexcept;

private:
    struct Targets
    {
        float logCutoff, q, low, high, notch;
    };
    Targets computeTargets() const noexcept;
    void jumpToTargets() noexcept;

    std::array<float, 4> mState{}; // ic1eq, ic2eq of channel 0, then of channel 1
    float mLogCutoff = 9.9658f;
    float mQ = 0.707f;
    std::array<float, 3> mWeights{1.0f, 0.0f, 0.0f}; // low-pass, high-pass, notch
    float mK = 1.414f, mA1 = 0.0f, mA2 = 0.0f, mA3 = 0.0f;
    float mParamSmoothing = 0.001f;
    float mModeSmoothing = 0.002f;
    bool mCoefficientsValid = false;
};
} // namespace ovra
