#include "effects/builtin/GraphicEqEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int GraphicEqEffect::getType() const
{
    return static_cast<int>(EffectType::graphicEq);
}

void GraphicEqEffect::designBank(EqFilterBank& bank,
                                 const std::array<float, EqFilterBank::numBands>& amplitudes) const noexcept
{
    const float rate = static_cast<float>(getSampleRate());
    for (int band = 0; band < EqFilterBank::numBands; ++band)
    {
        const float w = EqFilterBank::bandAngle(band, rate);
        bank.setGraphicBand(band, std::sin(w), std::cos(w), amplitudes[static_cast<size_t>(band)]);
    }
}

void GraphicEqEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    std::array<float, EqFilterBank::numBands> flat;
    flat.fill(1.0f);
    for (auto& bank : mBanks)
    {
        designBank(bank, flat);
        bank.clearState();
    }
}

void GraphicEqEffect::reset()
{
    Effect::reset();
    for (auto& bank : mBanks)
        bank.clearState();
}

void GraphicEqEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                              const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n < 1)
        return;
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    updateSmoothingTargets();
    std::array<float, EqFilterBank::numBands> amplitudes;
    for (int band = 0; band < EqFilterBank::numBands; ++band)
        amplitudes[static_cast<size_t>(band)] = eqBandAmplitude(smoother(band).skip(n));
    const int channels = std::min(buffer.getNumChannels(), 2);
    if (channels == 0)
        return;

    designBank(mBanks[0], amplitudes);
    mBanks[1].copyCoefficientsFrom(mBanks[0]);
    effectmath::zeroNonFiniteInput(buffer, channels, n);
    if (channels == 2)
        EqFilterBank::processPair(mBanks[0], buffer.getWritePointer(0), mBanks[1], buffer.getWritePointer(1),
                                  n);
    else
        mBanks[0].process(buffer.getWritePointer(0), n);
}
} // namespace ovra
