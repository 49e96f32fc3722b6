#pragma once

#include "effects/builtin/SweptFilterEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace ovra
{
// A resonant band-pass per channel whose centre moves with a sine LFO ("LFO", up to 2.5
// octaves either way) or with the input's level ("Envelope", up to 2.5 octaves upward). The
// output is the band-passed signal alone; the chain's mix blends in the dry signal.
class AutoWahEffect final : public SweptFilterEffect
{
public:
    static constexpr int modeParam = 0;
    static constexpr int rateParam = 1;
    static constexpr int depthParam = 2;
    static constexpr int sensitivityParam = 3;
    static constexpr int resonanceParam = 4;
    static constexpr int centreParam = 5;
    static constexpr int syncParam = 6;

    AutoWahEffect();

    int getType() const override;
    bool isParameterEnabled(int index) const override;
    void process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo* transport,
                 const float* sidechain) noexcept override;

private:
    void prepareForRate(double rate) override;
    void clearState() noexcept override;

    std::array<juce::dsp::IIR::Filter<float>, 2> mFilters;
    float mEnvelope = 0.0f;
};
} // namespace ovra
