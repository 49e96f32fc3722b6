#pragma once

#include "effects/BuiltinEffect.h"

#include <array>
#include <cstdint>

namespace ovra
{
// A sub-octave generator: the band below "Range" is isolated, its level followed, its
// frequency halved by a zero-crossing flip-flop; the resulting square, shaped by the level,
// filtered and optionally saturated, is added at the "Sub" level. The input passes unchanged
// apart from the added sub; the sub path runs in double precision.
class ZavozEffect final : public BuiltinEffect
{
public:
    static constexpr int subParam = 0;
    static constexpr int rangeParam = 1;
    static constexpr int driveParam = 2;
    static constexpr int tightParam = 3;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // Recomputes the filter sections, the release and the crossing window.
    void designFilters(float range, float tight) noexcept;

private:
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double z1 = 0.0, z2 = 0.0;
        double run(double x) noexcept;
        void setLowPass(double frequency, double q, double rate) noexcept;
    };

    void prepareForRate(double rate) override;
    void clearState() noexcept override;
    void setDrive(float drive) noexcept;

    std::array<Section, 7> mSections{};
    double mDcCoefficient = 0.0;
    double mDcInput = 0.0;
    double mDcOutput = 0.0;
    float mEnvelope = 0.0f;
    float mAttack = 0.0f;
    float mRelease = 0.0f;
    double mPolarity = 1.0;
    bool mArmed = false;
    int mSinceCrossing = 1;
    int mWindow = 1;
    float mGate = 0.0f;
    float mRampUp = 0.0f;
    float mRampDown = 0.0f;
    float mDriveAmount = 0.0f;
    float mDriveNormaliser = 0.0f;
    float mLastRange = -1.0f;
    float mLastTight = -1.0f;
    float mLastDrive = -1.0f;
    int64_t mCounter = 0;
    float mSubCurrent = 0.0f;
    float mSubTarget = 0.0f;
    int mSubRemaining = 0;
    float mSubStep = 0.0f;
    int mSubRamp = 0;
};
} // namespace ovra
