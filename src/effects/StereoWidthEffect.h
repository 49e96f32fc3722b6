#pragma once

#include "effects/BuiltinEffect.h"

namespace ovra
{
// Narrows or widens the stereo image by the `width` parameter (0 mono, 1 unchanged, 2 twice
// as wide), ramping the width across each block. Channels above 1 and mono buffers pass
// unchanged.
class StereoWidthEffect final : public BuiltinEffect
{
public:
    static constexpr int widthParam = 0;

    int getType() const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    // The ramp starts again from the set value.
    void clearState() noexcept override;

    float mCurrentWidth = 1.0f;
};
} // namespace ovra
