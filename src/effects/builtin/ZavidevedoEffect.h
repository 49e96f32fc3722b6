#pragma once

#include "effects/BuiltinEffect.h"
#include "effects/builtin/LfoPhase.h"

#include <array>
#include <vector>

namespace ovra
{
// A worn video-cassette sound: a tape-speed choice narrows the bandwidth and deepens the
// wobble; the signal runs through a modulated delay (wow, flutter, random drift), a +3 dB
// head-bump shelf at 180 Hz, a resonant bandwidth low-pass and a soft saturator; random
// tracking errors and dropouts move the level and the treble, and band-limited hiss may be
// added. The output replaces the input; the modulated delay is centred on the reported
// latency (8 ms) so the chain's delayed dry path lines up with it.
class ZavidevedoEffect final : public BuiltinEffect
{
public:
    static constexpr int speedParam = 0;
    static constexpr int trackingParam = 1;
    static constexpr int wowParam = 2;
    static constexpr int hissParam = 3;
    static constexpr int dropoutsParam = 4;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
    int getLatencySamples() const override { return mLatency; }

private:
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        std::array<float, 2> s1{};
        std::array<float, 2> s2{};
        float run(float x, int lane) noexcept;
        void clear() noexcept
        {
            s1 = {};
            s2 = {};
        }
    };

    void prepareForRate(double rate) override;
    void clearState() noexcept override;
    void takeSpeedAtOnce() noexcept;
    int speedIndex() const noexcept;
    float unipolar() noexcept;
    // One sample's steps: the speed's glide, the drift, the tracking and dropout events, their
    // shape, the filter's bandwidth, the hiss level, the wow delay, and one channel through it.
    void glideToSpeed(float bandwidthTarget, float wowTarget, float hissTarget) noexcept;
    void stepDrift() noexcept;
    void rollEvents(float tracking, float dropouts, float perMs) noexcept;
    void stepTrackingAndDropout(float tracking, float& cutFactor, float& gainDb) noexcept;
    void updateBandwidth(float cutFactor) noexcept;
    void updateHissLevel(float hiss) noexcept;
    float tapeDelay(float wow, float perMs) noexcept;
    float runChannel(int c, float x, float d, bool ready, float gainDb, float lin, float hiss,
                     float noise) noexcept;

    int mLength = 0;
    std::vector<float> mLines[2];
    int mWrite[2] = {};
    effectmath::LfoPhase mWow;
    effectmath::LfoPhase mFlutter;
    Biquad mShelf;
    Biquad mHissHighPass;
    Biquad mHissLowPass;
    float mIc1[2] = {};
    float mIc2[2] = {};
    float mA1 = 1.0f, mA2 = 0.0f, mA3 = 0.0f;
    float mRateF = 44100.0f;
    int mLatency = 353;
    int mDriftHold = 1;
    int mEventInterval = 1;
    int mFade = 1;
    float mKd = 0.0f;
    float mKs = 1.0f;
    float mBandwidth = 10000.0f;
    float mWowMultiplier = 1.0f;
    float mHissMultiplier = 1.0f;
    float mLastBandwidth = -1.0f;
    float mLastHiss = -1.0f;
    float mLastHissMultiplier = -1.0f;
    float mHissLevel = 0.0f;
    float mDrift = 0.0f;
    float mDriftTarget = 0.0f;
    int mDriftCounter = 0;
    int mEventCounter = 0;
    int mTrackingLength = 0;
    int mTrackingPosition = 0;
    float mTrackingIncrement = 0.0f;
    float mTrackingPhase = 0.0f;
    int mDropoutLength = 0;
    int mDropoutPosition = 0;
    float mDropoutDepth = 0.0f;
};
} // namespace ovra
