#include "effects/builtin/LimiterEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int LimiterEffect::getType() const
{
    return static_cast<int>(EffectType::limiter);
}

void LimiterEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                            const float*) noexcept
{
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;
    if (mFresh)
    {
        // Values loaded after the prepare would otherwise glide in from the defaults, and the
        // first hit would pass at a ceiling several dB too high.
        for (const int param : {ceilingParam, attackParam, releaseParam})
            smoother(param).setCurrentAndTargetValue(getValue(param));
        mFresh = false;
    }
    const float ceiling = smoother(ceilingParam).skip(n);
    const float attack = smoother(attackParam).skip(n);
    const float release = smoother(releaseParam).skip(n);
    const float limit = effectmath::dbToGain(ceiling);
    const float f = static_cast<float>(runningRate());

    // The same for every sample of the block.
    const float cAttack = effectmath::millisecondsCoefficient(attack, f);
    const float cRelease = effectmath::millisecondsCoefficient(release, f);
    const auto [x0, x1] = effectmath::finiteStereoInput(buffer, n);
    for (int i = 0; i < n; ++i)
    {
        const float peak = std::max(std::abs(x0[i]), x1 != nullptr ? std::abs(x1[i]) : 0.0f);
        const float target = std::min(ceiling - effectmath::levelDb(peak), 0.0f);
        mGainDb = effectmath::followed(mGainDb, target, cRelease, cAttack);
        const float gain = effectmath::dbToGain(mGainDb);
        x0[i] = std::clamp(x0[i] * gain, -limit, limit);
        if (x1 != nullptr)
            x1[i] = std::clamp(x1[i] * gain, -limit, limit);
    }
    zeroIfNonFinite(mGainDb);
}
} // namespace ovra
