#pragma once

#include "effects/BuiltinEffect.h"
#include "effects/builtin/LfoPhase.h"

namespace ovra
{
// A gain modulator: a sine, triangle or square LFO at a free or tempo-synced rate lowers the
// level by up to `depth`, and `stereo` moves the right channel's LFO up to half a cycle away
// from the left. The phase runs freely across blocks; a tempo division sets only its speed.
class TremoloEffect final : public BuiltinEffect
{
public:
    static constexpr int rateParam = 0;
    static constexpr int depthParam = 1;
    static constexpr int shapeParam = 2;
    static constexpr int stereoParam = 3;
    static constexpr int syncParam = 4;

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    void clearState() noexcept override { mLfo.restart(); }

    effectmath::LfoPhase mLfo;
    int mShape = 0;
};
} // namespace ovra
