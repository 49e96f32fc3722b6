#pragma once

#include "effects/Effect.h"

namespace ovra
{
// Surface noise and random crackles, both through a one-pole low-pass ("Tone"), added to the
// unchanged input. The generator restarts from "seed" at prepare and reset, so a seed always
// gives the same texture; a changed seed reseeds at the next block.
class VinylEffect final : public Effect
{
public:
    static constexpr int noiseParam = 0;
    static constexpr int crackleParam = 1;
    static constexpr int toneParam = 2;
    static constexpr int seedParam = 3;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    int seedValue() const noexcept;
    void clearState() noexcept;

    float mCrackle[2] = {};
    float mTone[2] = {};
    int mAppliedSeed = -1;
};
} // namespace ovra
