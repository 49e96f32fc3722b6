#pragma once

#include "effects/Effect.h"

namespace ovra
{
// Drives the signal into a hyperbolic tangent: x' = tanh(x * drive) * output, both gains
// from their dB parameters, taken once per block from the base smoothers. Every channel.
class SaturationEffect final : public Effect
{
public:
    static constexpr int driveParam = 0;
    static constexpr int outputParam = 1;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
};
} // namespace ovra
