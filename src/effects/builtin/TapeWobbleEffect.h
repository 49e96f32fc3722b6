#pragma once

#include "effects/builtin/LfoPhase.h"
#include "effects/builtin/SeededEffect.h"

#include <vector>

namespace ovra
{
// Pitch wobble of an unsteady tape transport: each channel runs through a short line whose
// delay moves around 10 ms with a slow sine (wow), a fast sine (flutter) and a smoothed
// random walk (drift) drawn from the seeded generator. The output is the modulated signal
// only; the chain's mix blends in the input.
class TapeWobbleEffect final : public SeededEffect
{
public:
    static constexpr int wowRateParam = 0;
    static constexpr int wowDepthParam = 1;
    static constexpr int flutterRateParam = 2;
    static constexpr int flutterDepthParam = 3;
    static constexpr int driftParam = 4;
    static constexpr int seedParam = 5;

    TapeWobbleEffect()
        : SeededEffect(seedParam, 2000)
    {
    }

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    void prepareForRate(double rate) override;
    void clearState() noexcept override;

    int mLength = 0;
    std::vector<float> mLines[2];
    int mWrite[2] = {};
    effectmath::LfoPhase mWow;
    effectmath::LfoPhase mFlutter;
    float mDrift = 0.0f;
    float mDriftTarget = 0.0f;
    int mHold = 0;
};
} // namespace ovra
