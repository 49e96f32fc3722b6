#pragma once

#include "effects/Effect.h"

namespace ovra
{
// Changes the level by the `gain` parameter (dB). The linear gain ramps from the value
// reached at the end of the previous block to the new one across each block, so that
// moves never click.
class GainEffect final : public Effect
{
public:
    static constexpr int gainParam = 0;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // 10^(dB / 20) above -100 dB, else 0.
    static float gainOf(float decibels) noexcept;

private:
    float mCurrentGain = 1.0f;
};
} // namespace ovra
