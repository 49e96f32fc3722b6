/*
 * Turns the level of a single-channel sidechain into one gain and multiplies left and right by it.
 * The audio itself never enters the detector. The mean square and the gain in dB carry over
 * between blocks.
 */
#include "effects/builtin/DuckerEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int DuckerEffect::getType() const
{
    return static_cast<int>(EffectType::ducker);
}

void DuckerEffect::clearState() noexcept
{
    mMeanSquare = 0.0f;
    mGainDb = 0.0f;
}

void DuckerEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                           const float* sidechain) noexcept
{
    // Returning this early leaves the detector and gain states as they stand.
    if (sidechain == nullptr)
        return;
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    const auto [threshold, ratio] = takeThresholdAndRatio(n);
    const float attack = smoother(attackParam).skip(n);
    const float release = smoother(releaseParam).skip(n);
    // Ratio 4 gives k = 0.75, so 12 dB over the threshold aims for -9 dB, a gain of about 0.355.
    const float k = 1.0f - 1.0f / ratio;
    const float f = static_cast<float>(runningRate());
    const float cRms = effectmath::onePole(0.015000001f, f);

    // The same for every sample of the block.
    const float cAttack = effectmath::millisecondsCoefficient(attack, f);
    const float cRelease = effectmath::millisecondsCoefficient(release, f);
    const auto [x0, x1] = effectmath::finiteStereoInput(buffer, n);
    for (int i = 0; i < n; ++i)
    {
        // The sidechain is const, so bad samples are replaced as they are read.
        const float s = isNonFiniteSample(sidechain[i]) ? 0.0f : sidechain[i];
        mMeanSquare = effectmath::averaged(mMeanSquare, s * s, 1.0f - cRms);
        const float over = effectmath::meanSquareDb(mMeanSquare) - threshold;
        const float target = over > 0.0f ? -over * k : 0.0f;
        // A falling gain uses the attack, a rising one the release.
        mGainDb = effectmath::followed(mGainDb, target, cRelease, cAttack);
        const float gain = effectmath::dbToGain(mGainDb);
        x0[i] *= gain;
        if (x1 != nullptr)
            x1[i] *= gain;
    }
    zeroIfNonFinite(mMeanSquare);
    zeroIfNonFinite(mGainDb);
}
} // namespace ovra
