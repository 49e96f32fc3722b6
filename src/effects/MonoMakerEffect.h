#pragma once

#include "effects/BuiltinEffect.h"

namespace ovra
{
// Folds the stereo image towards mono by the `amount` parameter (0 leaves it, 1 makes both
// channels (L + R) / 2), ramping the amount across each block. Channels above 1 and mono
// buffers pass unchanged.
class MonoMakerEffect final : public BuiltinEffect
{
public:
    static constexpr int amountParam = 0;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    // The ramp starts again from the set value.
    void clearState() noexcept override;

    float mCurrentAmount = 1.0f;
};
} // namespace ovra
