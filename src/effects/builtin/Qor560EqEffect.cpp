/*
 * Equalises the block in place, then saturates it at the raised rate and removes the offset that
 * the saturation adds. Filter memory lives in three places: the band filters, the oversampler and
 * the DC blocker. They are cleared together, because a bad value in one reaches the next. Band
 * coefficients are renewed once per block from the smoothed gains, so prepare only has to leave
 * the bands flat.
 */
#include "effects/builtin/Qor560EqEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int Qor560EqEffect::getType() const
{
    return static_cast<int>(EffectType::qor560Eq);
}

float Qor560EqEffect::bandQ(float gainDb) noexcept
{
    // At 6 dB the Q is 0.5 + 2.5 * 0.5^1.2, about 1.59; the sign of the gain makes no difference.
    return 0.5f + 2.5f * std::pow(std::min(std::abs(gainDb), 12.0f) / 12.0f, 1.2f);
}

float Qor560EqEffect::saturate(float x) noexcept
{
    const float h = x < -8.0f ? -10.4f : 1.3f * std::min(x, 8.0f);
    // The squared term has the same sign for both polarities, so the curve is lopsided: 1 gives
    // about 0.678 and -1 about -0.645. This creates the offset the DC blocker takes out. The final
    // factor is 1 / 1.3, which undoes the input gain for small signals.
    return std::tanh(h + 0.18f * h * h * std::exp(-std::abs(h))) * 0.7692308f;
}

void Qor560EqEffect::clearDcState() noexcept
{
    mDcInput = {};
    mDcOutput = {};
}

void Qor560EqEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    const float rate = static_cast<float>(sampleRate);
    for (auto& bank : mBanks)
    {
        for (int band = 0; band < EqFilterBank::numBands; ++band)
        {
            const float w = EqFilterBank::bandAngle(band, rate);
            const float s = std::sin(w), c = std::cos(w);
            // Both coefficient triples are equal, so the band passes the signal unchanged until a
            // block sets its gain.
            bank.setBand(band, 1.0f + s, -2.0f * c, 1.0f - s, 1.0f + s, -2.0f * c, 1.0f - s);
        }
        bank.clearState();
    }

    // Two channels and two doubling stages, hence four times the rate. The last argument asks for
    // a whole-sample delay, so the rounding below loses nothing.
    mOversampler = std::make_unique<juce::dsp::Oversampling<float>>(
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    mOversamplerCapacity = std::max(maxBlockSize, 1);
    mOversampler->initProcessing(static_cast<size_t>(mOversamplerCapacity));
    mMonoPair.setSize(2, mOversamplerCapacity);
    mMonoPair.clear();
    mOversampler->reset();
    mLatencySamples = static_cast<int>(std::lround(mOversampler->getLatencyInSamples()));
    clearDcState();
}

void Qor560EqEffect::clearBuffers() noexcept
{
    Effect::clearBuffers();
    for (auto& bank : mBanks)
        bank.clearState();
    if (mOversampler != nullptr)
        mOversampler->reset();
    clearDcState();
}

void Qor560EqEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                             const float*) noexcept
{
    if (numSamples < 1 || buffer.getNumChannels() == 0)
        return;
    const juce::ScopedNoDenormals noDenormals;

    updateSmoothingTargets();
    // The smoothers advance by the full requested length before n is reduced, so gain movements
    // keep time with the caller's blocks.
    std::array<float, EqFilterBank::numBands> gains;
    for (int band = 0; band < EqFilterBank::numBands; ++band)
        gains[static_cast<size_t>(band)] = smoother(band).skip(numSamples);

    const int channels = std::min(buffer.getNumChannels(), 2);
    int n = effectmath::blockLength(buffer, numSamples);
    if (getMaxBlockSize() >= 1)
        n = std::min(n, getMaxBlockSize());
    // Prepared with a block size of 0, the oversampler holds one sample per block: a longer
    // block would run past its buffers.
    if (mOversampler != nullptr)
        n = std::min(n, mOversamplerCapacity);
    if (n < 1)
        return;

    const float rate = static_cast<float>(getSampleRate());
    for (int band = 0; band < EqFilterBank::numBands; ++band)
    {
        const float g = gains[static_cast<size_t>(band)];
        const float w = EqFilterBank::bandAngle(band, rate);
        // New coefficients are written to the first bank alone; processStereo receives both banks.
        mBanks[0].setPeakingBand(std::sin(w), std::cos(w), eqBandAmplitude(g), bandQ(g), band);
    }

    effectmath::zeroNonFiniteInput(buffer, channels, n);
    EqFilterBank::processStereo(mBanks, buffer.getWritePointer(0), channels == 2 ? buffer.getWritePointer(1) : nullptr,
                                n);

    // Before the first prepare there is no oversampler, and the block ends with the equaliser
    // alone.
    if (mOversampler == nullptr)
        return;

    // Huge input can overflow the equaliser; nothing that is not finite may reach the
    // oversampler's recursive filters.
    effectmath::zeroNonFiniteInput(buffer, channels, n);
    float* pair[2] = {buffer.getWritePointer(0), channels == 2 ? buffer.getWritePointer(1) : nullptr};
    // The silent partner channel is cleared for each mono block, since processSamplesDown writes
    // its output back into it.
    if (channels == 1)
    {
        pair[1] = mMonoPair.getWritePointer(1);
        juce::FloatVectorOperations::clear(pair[1], n);
    }
    juce::dsp::AudioBlock<float> block(pair, 2, static_cast<size_t>(n));
    auto oversampled = mOversampler->processSamplesUp(block);
    for (size_t c = 0; c < oversampled.getNumChannels(); ++c)
    {
        float* x = oversampled.getChannelPointer(c);
        for (size_t i = 0; i < oversampled.getNumSamples(); ++i)
            x[i] = saturate(x[i]);
    }
    mOversampler->processSamplesDown(block);

    bool poisoned = false;
    for (int c = 0; c < channels; ++c)
    {
        float* x = buffer.getWritePointer(c);
        float x1 = mDcInput[static_cast<size_t>(c)];
        float y1 = mDcOutput[static_cast<size_t>(c)];
        for (int i = 0; i < n; ++i)
        {
            // A constant input fades by a factor of 0.9995 per sample, to about 37 % after 2000
            // samples. The corner is near 4 Hz at 48 kHz and moves with the sample rate.
            const float y = x[i] - x1 + 0.9995f * y1;
            x1 = x[i];
            y1 = y;
            x[i] = y;
        }
        // Checking the final values is enough: a non-finite y feeds every later y in the block.
        // Left in place it would also spoil all following blocks.
        if (isNonFiniteSample(x1) || isNonFiniteSample(y1))
        {
            poisoned = true;
            x1 = y1 = 0.0f;
        }
        mDcInput[static_cast<size_t>(c)] = x1;
        mDcOutput[static_cast<size_t>(c)] = y1;
    }
    // Either channel going bad resets the shared oversampler and both banks, as the bad value may
    // have come from their recursive state.
    if (poisoned)
    {
        mOversampler->reset();
        for (auto& bank : mBanks)
            bank.clearState();
    }
}
} // namespace ovra
