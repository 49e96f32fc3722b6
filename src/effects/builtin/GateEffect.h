#pragma once

#include "effects/BuiltinEffect.h"

namespace ovra
{
// Attenuates by up to `range` while the key's RMS level (5 ms) stays under the threshold,
// after a hold. The key is the sidechain when the slot has one, else the effect's own
// stereo input. Parameters are taken once per block. Channels 0 and 1.
class GateEffect final : public BuiltinEffect
{
public:
    static constexpr int thresholdParam = 0;
    static constexpr int attackParam = 1;
    static constexpr int holdParam = 2;
    static constexpr int releaseParam = 3;
    static constexpr int rangeParam = 4;

    int getType() const override;
    bool usesSidechain() const override { return true; }
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // 0 = open, up to 1 - gain of range = closed.
    float getAttenuation() const noexcept { return 1.0f - mGain; }

private:
    void clearState() noexcept override;

    float mMeanSquare = 0.0f;
    float mGain = 1.0f; // 1 - attenuation
    int mHoldCounter = 0;
};
} // namespace ovra
