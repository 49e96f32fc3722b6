#pragma once

#include "effects/Effect.h"

#include <array>

namespace ovra
{
// Imitates a lower sample rate by holding samples: every `downsample` samples (a factor of
// at least 1, fractional factors alternate the hold length) a new input sample is captured
// and held. Channels 0 and 1, each with its own held value and countdown; a pending
// countdown is cut to each new block's factor.
class SampleRateReduceEffect final : public Effect
{
public:
    static constexpr int downsampleParam = 0;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    void clearHold() noexcept;

    std::array<float, 2> mHeld{};
    std::array<float, 2> mCountdown{};
};
} // namespace ovra
