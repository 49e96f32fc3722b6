#pragma once

#include "effects/builtin/SeededEffect.h"

namespace ovra
{
// Surface noise and random crackles, both through a one-pole low-pass ("Tone"), added to the
// unchanged input. The generator restarts from "seed" at prepare and reset, so a seed always
// gives the same texture; a changed seed reseeds at the next block.
class VinylEffect final : public SeededEffect
{
public:
    static constexpr int noiseParam = 0;
    static constexpr int crackleParam = 1;
    static constexpr int toneParam = 2;
    static constexpr int seedParam = 3;

    VinylEffect()
        : SeededEffect(seedParam, 1000)
    {
    }

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    void clearState() noexcept override;

    float mCrackle[2] = {};
    float mTone[2] = {};
};
} // namespace ovra
