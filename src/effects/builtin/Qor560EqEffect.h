#pragma once

#include "effects/Effect.h"
#include "effects/builtin/EqFilterBank.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

namespace ovra
{
// Coloured eight-band equaliser: peaking bands at the graphic equaliser's centres whose
// bandwidth narrows with their gain (Q 0.5 at 0 dB to 3.0 at +-12 dB), then a soft
// saturation run four times oversampled (limited towards +-0.7692308) and a DC blocker.
// The oversampler's delay is reported as latency. Channels 0 and 1.
class Qor560EqEffect final : public Effect
{
public:
    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void clearBuffers() noexcept override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;
    int getLatencySamples() const override { return mLatencySamples; }

    // The band's Q at a gain: 0.5 + 2.5 (min(|g|, 12) / 12)^1.2.
    static float bandQ(float gainDb) noexcept;
    // The saturation curve applied to each oversampled sample.
    static float saturate(float x) noexcept;

    const EqFilterBank& bank(int channel) const noexcept { return mBanks[static_cast<size_t>(channel)]; }

private:
    void clearDcState() noexcept;

    std::array<EqFilterBank, 2> mBanks{};
    std::unique_ptr<juce::dsp::Oversampling<float>> mOversampler;
    int mLatencySamples = 0;
    int mOversamplerCapacity = 0; // input samples per block the oversampler was made for
    // The oversampler is made for two channels and takes no other count: a mono block goes
    // through it as the first of two.
    juce::AudioBuffer<float> mMonoPair;
    std::array<float, 2> mDcInput{};
    std::array<float, 2> mDcOutput{};
};
} // namespace ovra
