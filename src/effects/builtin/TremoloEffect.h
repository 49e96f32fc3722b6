#pragma once

#include "effects/Effect.h"

namespace ovra
{
// A gain modulator: a sine, triangle or square LFO at a free or tempo-synced rate lowers the
// level by up to `depth`, and `stereo` moves the right channel's LFO up to half a cycle away
// from the left. The phase runs freely across blocks; a tempo division sets only its speed.
class TremoloEffect final : public Effect
{
public:
    static constexpr int rateParam = 0;
    static constexpr int depthParam = 1;
    static constexpr int shapeParam = 2;
    static constexpr int stereoParam = 3;
    static constexpr int syncParam = 4;

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void prepare(double sampleRate, int maxBlockSize) override;
    void reset() override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    double mRate = 44100.0;
    float mPhase = 0.0f;
    int mShape = 0;
};
} // namespace ovra
