#pragma once

#include "effects/BuiltinEffect.h"

namespace ovra
{
// Changes the level by the `gain` parameter (dB). The linear gain ramps from the value
// reached at the end of the previous block to the new one across each block, so that
// moves never click.
class GainEffect final : public BuiltinEffect
{
public:
    static constexpr int gainParam = 0;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // 10^(dB / 20) above -100 dB, else 0.
    static float gainOf(float decibels) noexcept;

private:
    // The ramp starts again from the set value.
    void clearState() noexcept override;

    float mCurrentGain = 1.0f;
};
} // namespace ovra
