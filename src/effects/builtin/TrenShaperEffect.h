#pragma once

#include "effects/BuiltinEffect.h"

#include <array>

namespace ovra
{
// Transient shaper without a threshold. Four envelope followers run on a held peak of the
// stereo-linked input: fast against slow attack marks onsets, slow against fast release
// marks decays. Their dB differences weighted by the `attack` and `sustain` amounts give a
// shaping gain (limited to -24 .. +15 dB, smoothed over 1 ms) applied with the `output`
// gain. Parameters glide per sample on the base smoothers. Channels 0 and 1.
class TrenShaperEffect final : public BuiltinEffect
{
public:
    static constexpr int attackParam = 0;
    static constexpr int sustainParam = 1;
    static constexpr int outputParam = 2;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    // The shaping gain G (dB) reached so far.
    float getShapeGainDb() const noexcept { return mShapeGainDb; }

private:
    struct Follower
    {
        double rate = 44100.0;
        float level = 0.0f;
    };
    void prepareForRate(double rate) override;
    void clearState() noexcept override;

    std::array<Follower, 4> mFollowers{};
    // c(0.5 ms), c(15 ms), c(25 ms), c(40 ms), c(250 ms), c(10 ms), c(1 ms)
    std::array<float, 7> mCoefficients{};
    int mHoldSamples = 1;
    float mHeldPeak = 0.0f;
    int mHoldCountdown = 0;
    float mShapeGainDb = 0.0f;
};
} // namespace ovra
