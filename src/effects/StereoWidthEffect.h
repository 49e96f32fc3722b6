#pragma once

#include "effects/Effect.h"

namespace ovra
{
// Narrows or widens the stereo image by the `width` parameter (0 mono, 1 unchanged, 2 twice
// as wide), ramping the width across each block. Channels above 1 and mono buffers pass
// unchanged.
class StereoWidthEffect final : public Effect
{
public:
    static constexpr int widthParam = 0;

    int getType() const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    float mCurrentWidth = 1.0f;
};
} // namespace ovra
