#pragma once

#include "effects/Effect.h"

namespace ovra
{
// Folds the stereo image towards mono by the `amount` parameter (0 leaves it, 1 makes both
// channels (L + R) / 2), ramping the amount across each block. Channels above 1 and mono
// buffers pass unchanged.
class MonoMakerEffect final : public Effect
{
public:
    static constexpr int amountParam = 0;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    float mCurrentAmount = 1.0f;
};
} // namespace ovra
