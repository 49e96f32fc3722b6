#pragma once

#include "effects/Effect.h"
#include "effects/EffectType.h"

namespace ovra
{
// The tremolo effect. It carries its full parameter table and state, so chains create,
// save and reload it by its ids; its sound is not built yet, so it passes audio unchanged.
class TremoloEffect final : public Effect
{
public:
    int getType() const override { return static_cast<int>(EffectType::tremolo); }
    void process(juce::AudioBuffer<float>&, int, const EffectTransportInfo*, const float*) noexcept override
    {
    }
};
} // namespace ovra
