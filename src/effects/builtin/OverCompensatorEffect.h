#pragma once

#include "effects/Effect.h"

#include <array>

namespace ovra
{
// Look-ahead peak compressor with automatic make-up gain. A stereo-linked peak detector
// reads the undelayed input; the gain it derives is applied to the input delayed by about
// 6 ms (the reported latency). Static curve: identity below the threshold, an exponential
// knee up to threshold + knee whose shape keeps the slope continuous, then slope 1/ratio.
// The applied gain moves in a sine-mapped domain with a peak-dependent attack and a release
// whose speed depends on the distance still to travel. Make-up restores 60 % (in dB) of the
// reduction a full-scale input gets. Reads its parameter values directly. Channels 0 and 1.
class OverCompensatorEffect final : public Effect
{
public:
    static constexpr int thresholdParam = 0;
    static constexpr int ratioParam = 1;
    static constexpr int kneeParam = 2;
    static constexpr int attackParam = 3;
    static constexpr int releaseParam = 4;
    static constexpr int delayLineLength = 1024;

    OverCompensatorEffect();

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void clearBuffers() noexcept override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
    int getLatencySamples() const override { return mLookaheadSamples; }

    float getMakeupGain() const noexcept { return mMakeupGain; }
    float getKneeShape() const noexcept { return mKneeShape; }
    // The static curve's output for a detector level (linear), with the current settings.
    float curveOutput(float level) const noexcept;

private:
    void clearRunState() noexcept;
    void updateDerivedValues() noexcept;

    std::array<std::array<float, delayLineLength>, 2> mDelayLines{};
    int mLookaheadSamples = 264;
    int mReadIndex = 0;
    int mWriteIndex = 264;
    float mDetectorGain = 0.0f;
    float mGainPhase = 1.0f;
    float mAttackPeakDb = -1.0f;
    float mStepCoefficient = 0.0f;
    float mTargetPhase = 1.0f;
    int mUpdateCounter = 0;
    int mCurveCounter = 0;

    float mKneeShape = -1.0f;
    float mMakeupGain = -1.0f;
    float mAttackSamples = -1.0f;
    std::array<float, 5> mReleaseCoefficients{-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    float mCachedRatio = -1.0f;
    float mSlope = -1.0f;
    float mThresholdLinear = -1.0f;
    float mCachedThreshold = -1.0f;
    float mCachedKnee = -1.0f;
    float mKneeTopLinear = -1.0f;
    float mKneeTopDb = -1.0f;
    float mKneeTopOutputDb = -1.0f;
};
} // namespace ovra
