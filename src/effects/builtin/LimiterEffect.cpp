#include "effects/builtin/LimiterEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
int LimiterEffect::getType() const
{
    return static_cast<int>(EffectType::limiter);
}

void LimiterEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    mRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    mGainDb = 0.0f;
}

void LimiterEffect::reset()
{
    Effect::reset();
    mGainDb = 0.0f;
}

void LimiterEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                            const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n < 1 || buffer.getNumChannels() == 0)
        return;
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    updateSmoothingTargets();
    const float ceiling = smoother(ceilingParam).skip(n);
    const float attack = smoother(attackParam).skip(n);
    const float release = smoother(releaseParam).skip(n);
    const float limit = effectmath::dbToGain(ceiling);
    const float f = static_cast<float>(mRate);

    // The same for every sample of the block.
    const float cAttack = effectmath::millisecondsCoefficient(attack, f);
    const float cRelease = effectmath::millisecondsCoefficient(release, f);
    const int channels = std::min(buffer.getNumChannels(), 2);
    effectmath::zeroNonFiniteInput(buffer, channels, n);
    float* x0 = buffer.getWritePointer(0);
    float* x1 = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    for (int i = 0; i < n; ++i)
    {
        const float peak = std::max(std::abs(x0[i]), x1 != nullptr ? std::abs(x1[i]) : 0.0f);
        const float target = std::min(ceiling - effectmath::levelDb(peak), 0.0f);
        const float coefficient = mGainDb > target ? cAttack : cRelease;
        mGainDb = target + (mGainDb - target) * coefficient;
        const float gain = effectmath::dbToGain(mGainDb);
        x0[i] = std::clamp(x0[i] * gain, -limit, limit);
        if (x1 != nullptr)
            x1[i] = std::clamp(x1[i] * gain, -limit, limit);
    }
    zeroIfNonFinite(mGainDb);
}
} // namespace ovra
