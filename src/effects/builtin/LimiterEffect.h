#pragma once

#include "effects/BuiltinEffect.h"

namespace ovra
{
// Holds peaks under the `ceiling`: a stereo-linked peak detector drives a gain (dB) that
// falls with the attack time and recovers with the release time; whatever still exceeds the
// ceiling is clipped to it. Parameters are taken once per block; the first block after a
// prepare or reset starts at the set values rather than gliding from the ones before them, so a
// ceiling loaded with the effect holds from the first sample. Channels 0 and 1.
class LimiterEffect final : public BuiltinEffect
{
public:
    static constexpr int ceilingParam = 0;
    static constexpr int attackParam = 1;
    static constexpr int releaseParam = 2;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

    float getGainDb() const noexcept { return mGainDb; }

private:
    void clearState() noexcept override
    {
        mGainDb = 0.0f;
        mFresh = true;
    }

    float mGainDb = 0.0f;
    // No block has run since the state was last cleared.
    bool mFresh = true;
};
} // namespace ovra
