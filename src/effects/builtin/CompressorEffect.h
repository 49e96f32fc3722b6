#pragma once

#include "effects/builtin/DynamicsEffect.h"

#include <array>

namespace ovra
{
// RMS compressor with two modes. "Auto": attack shortens with the overshoot and release
// lengthens (80 .. 400 ms) the longer compression lasts; attack, release and knee are
// disabled. "Manual": those three act. After the gain a small saturation adds second and
// third harmonics that grow with the gain reduction. The meter shows the output's RMS level.
// Parameters other than the mode are taken once per block from the base smoothers.
class CompressorEffect final : public DynamicsEffect
{
public:
    // thresholdParam (0) and ratioParam (1) come from DynamicsEffect.
    static constexpr int outputParam = 2;
    static constexpr int modeParam = 3;
    static constexpr int attackParam = 4;
    static constexpr int releaseParam = 5;
    static constexpr int kneeParam = 6;

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
    float getMeterDb() const override { return mMeterDb; }

    float getGainReductionDb() const noexcept { return mGainReductionDb; }
    // Auto mode's programme state 0..1 and the release time it gives (80 .. 400 ms).
    float getProgramState() const noexcept { return mProgramState; }
    float autoReleaseMs() const noexcept { return 80.0f + 320.0f * mProgramState; }

private:
    void clearState() noexcept override;

    float mInputMeanSquare = 0.0f;
    float mGainReductionDb = 0.0f;
    std::array<float, 2> mColourState{};
    float mProgramState = 0.0f;
    float mOutputMeanSquare = 0.0f;
    float mMeterDb = -120.0f;
};
} // namespace ovra
