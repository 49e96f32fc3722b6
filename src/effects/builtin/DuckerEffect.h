#pragma once

#include "effects/builtin/DynamicsEffect.h"

namespace ovra
{
// Lowers its input in proportion to how far the sidechain's RMS level (15 ms) exceeds the
// threshold: a target of -over * (1 - 1/ratio) dB, reached with the attack and release
// times. Without a sidechain it does nothing. Parameters are taken once per block.
// Channels 0 and 1.
class DuckerEffect final : public DynamicsEffect
{
public:
    // thresholdParam (0) and ratioParam (1) come from DynamicsEffect.
    static constexpr int attackParam = 2;
    static constexpr int releaseParam = 3;

    int getType() const override;
    bool usesSidechain() const override { return true; }
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    float getGainDb() const noexcept { return mGainDb; }

private:
    void clearState() noexcept override;

    float mMeanSquare = 0.0f;
    float mGainDb = 0.0f;
};
} // namespace ovra
