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
    // Nothing is kept from one sample to the next but the base's smoothers.
    void clearBuffers() noexcept override { Effect::clearBuffers(); }
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
};
} // namespace ovra
