#pragma once

#include "effects/Effect.h"

namespace ovra
{
// Quantises every sample, after clamping it to [-1, 1], to 2^bits steps across that range
// (at least 2): y = round(x * q) / q with q = max(2^bits / 2, 1), halves away from zero.
// The `bits` parameter may be fractional and is taken once per block. Every channel.
class BitCrushEffect final : public Effect
{
public:
    static constexpr int bitsParam = 0;

    int getType() const override;
    // Nothing is kept from one sample to the next but the base's smoothers.
    void clearBuffers() noexcept override { Effect::clearBuffers(); }
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
};
} // namespace ovra
