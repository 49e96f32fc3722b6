#pragma once

#include "effects/BuiltinEffect.h"

#include <array>

namespace ovra
{
// Imitates a lower sample rate by holding samples: every `downsample` samples (a factor of
// at least 1, fractional factors alternate the hold length) a new input sample is captured
// and held. Channels 0 and 1, each with its own held value and countdown; a pending
// countdown is cut to each new block's factor.
class SampleRateReduceEffect final : public BuiltinEffect
{
public:
    static constexpr int downsampleParam = 0;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    void clearState() noexcept override;

    std::array<float, 2> mHeld{};
    std::array<float, 2> mCountdown{};
};
} // namespace ovra
