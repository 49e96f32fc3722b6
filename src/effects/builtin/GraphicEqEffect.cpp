/*
 * Redesigns the whole equaliser once per block from the smoothed band gains and runs the first two
 * channels through it. Only the left bank is designed in process, as processStereo copies its
 * coefficients to the right one. Filter state survives each redesign, so gain changes do not
 * interrupt the sound.
 */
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

void GraphicEqEffect::prepareForRate(double)
{
    std::array<float, EqFilterBank::numBands> flat;
    // Amplitude 1 is 0 dB, at which every section passes its input unchanged.
    flat.fill(1.0f);
    for (auto& bank : mBanks)
        designBank(bank, flat);
}

void GraphicEqEffect::clearState() noexcept
{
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
    // The band number doubles as the parameter index. The smoothers advance before the channel
    // check, so glides keep time even when the buffer has no channels.
    for (int band = 0; band < EqFilterBank::numBands; ++band)
        amplitudes[static_cast<size_t>(band)] = eqBandAmplitude(smoother(band).skip(n));
    const int channels = std::min(buffer.getNumChannels(), 2);
    if (channels == 0)
        return;

    designBank(mBanks[0], amplitudes);
    // Must precede the filtering: a NaN sample would enter the recursion and spoil the rest of the
    // block.
    effectmath::zeroNonFiniteInput(buffer, channels, n);
    EqFilterBank::processStereo(mBanks, buffer.getWritePointer(0), channels == 2 ? buffer.getWritePointer(1) : nullptr,
                                n);
}
} // namespace ovra
