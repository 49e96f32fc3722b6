#include "effects/builtin/GateEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int GateEffect::getType() const
{
    return static_cast<int>(EffectType::gate);
}

void GateEffect::clearState() noexcept
{
    mMeanSquare = 0.0f;
    mGain = 1.0f;
    mHoldCounter = 0;
}

void GateEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                         const float* sidechain) noexcept
{
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    const float threshold = smoother(thresholdParam).skip(n);
    const float attack = smoother(attackParam).skip(n);
    const float hold = smoother(holdParam).skip(n);
    const float release = smoother(releaseParam).skip(n);
    const float range = smoother(rangeParam).skip(n);
    const float f = static_cast<float>(runningRate());
    const float cRms = effectmath::onePole(0.0050000004f, f);
    const float depth = 1.0f - effectmath::dbToGain(range);
    const int holdSamples =
        static_cast<int>(static_cast<float>(getSampleRate()) * std::max(hold, 0.0f) * 0.001f);

    // The same for every sample of the block.
    const float cAttack = effectmath::millisecondsCoefficient(attack, f);
    const float cRelease = effectmath::millisecondsCoefficient(release, f);
    const auto [x0, x1] = effectmath::finiteStereoInput(buffer, n);
    for (int i = 0; i < n; ++i)
    {
        float key;
        if (sidechain != nullptr)
        {
            const float s = isNonFiniteSample(sidechain[i]) ? 0.0f : sidechain[i];
            key = s * s;
        }
        else
        {
            const float right = x1 != nullptr ? x1[i] : x0[i];
            key = (x0[i] * x0[i] + right * right) * 0.5f;
        }
        mMeanSquare = effectmath::averaged(mMeanSquare, key, 1.0f - cRms);
        const float level = effectmath::meanSquareDb(mMeanSquare);

        float target;
        if (level > threshold)
        {
            mHoldCounter = holdSamples;
            target = 0.0f;
        }
        else if (mHoldCounter > 0)
        {
            --mHoldCounter;
            target = 0.0f;
        }
        else
            target = depth;

        // The attenuation a moves as a = target + (a - target) c, kept here as the gain
        // 1 - a: near a closed gate's 1 - 0.0001 a float attenuation would stop short of its
        // target, while the small gain reaches it.
        const float targetGain = 1.0f - target;
        mGain = effectmath::followed(mGain, targetGain, cAttack, cRelease); // opening: attack
        const float gain = mGain;
        x0[i] *= gain;
        if (x1 != nullptr)
            x1[i] *= gain;
    }
    zeroIfNonFinite(mMeanSquare);
    if (isNonFiniteSample(mGain))
        mGain = 1.0f;
}
} // namespace ovra
