/*
 * Shapes transients by comparing envelopes of the same signal that differ only in how fast they
 * rise or fall. For each sample, process() takes the louder channel's peak, holds it, feeds it to
 * the four followers and turns two level ratios into one gain in dB for both channels.
 * prepareForRate() must have filled the coefficients and the hold length for the running rate, and
 * the held peak, followers and gain carry over between blocks.
 */
#include "effects/builtin/TrenShaperEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"
#include "effects/builtin/EnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
// Indexes into mCoefficients; the order must match the times listed in prepareForRate().
enum Coefficient
{
    c0_5ms,
    c15ms,
    c25ms,
    c40ms,
    c250ms,
    c10ms,
    c1ms
};
constexpr float dbToNeper = 0.115129255f;

bool isHugeOrNan(float x) noexcept
{
    // The negated comparison is also true for NaN, which a plain >= test would let through.
    return !(std::abs(x) < 1.0e30f);
}
} // namespace

int TrenShaperEffect::getType() const
{
    return static_cast<int>(EffectType::trenShaper);
}

void TrenShaperEffect::clearState() noexcept
{
    mHeldPeak = 0.0f;
    mHoldCountdown = 0;
    for (auto& f : mFollowers)
        f.level = 0.0f;
    mShapeGainDb = 0.0f;
}

void TrenShaperEffect::prepareForRate(double rate)
{
    for (auto& f : mFollowers)
        f.rate = rate;
    const std::array<float, 7> times{0.0005f, 0.015f, 0.025f, 0.040f, 0.25f, 0.010f, 0.001f};
    for (size_t k = 0; k < times.size(); ++k)
        mCoefficients[k] = effectmath::onePole(times[k], static_cast<float>(rate));
    // The hold follows the rate as given: a single sample without one.
    mHoldSamples = std::max(static_cast<int>(std::lround(getSampleRate() * 0.025)), 1);
}

void TrenShaperEffect::process(juce::AudioBuffer<float>& buffer, int numSamples, const EffectTransportInfo*,
                               const float*) noexcept
{
    const juce::ScopedNoDenormals noDenormals;
    const int n = startBlock(buffer, numSamples);
    if (n == 0)
        return;

    const int channels = std::min(buffer.getNumChannels(), 2);
    float* x0 = buffer.getWritePointer(0);
    float* x1 = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    const auto& c = mCoefficients;
    // Rising and falling coefficient of each follower.
    const std::array<float, 4> rising{c[c0_5ms], c[c15ms], c[c0_5ms], c[c0_5ms]};
    // Followers 0 and 1 share the 40 ms fall and differ in rise (0.5 against 15 ms), so they part
    // at onsets. Followers 2 and 3 share the 0.5 ms rise and differ in fall (25 against 250 ms),
    // so they part in decays.
    const std::array<float, 4> falling{c[c40ms], c[c40ms], c[c25ms], c[c250ms]};

    for (int i = 0; i < n; ++i)
    {
        const float a = smoother(attackParam).getNextValue() * 0.01f;
        const float s = smoother(sustainParam).getNextValue() * 0.01f;
        const float o = smoother(outputParam).getNextValue();

        float peak = 0.0f;
        if (isHugeOrNan(x0[i]))
            x0[i] = 0.0f;
        else
            peak = std::abs(x0[i]);
        if (x1 != nullptr)
        {
            if (isHugeOrNan(x1[i]))
                x1[i] = 0.0f;
            else
                peak = std::max(peak, std::abs(x1[i]));
        }

        // A new or equal peak restarts the 25 ms hold (1200 samples at 48 kHz); only after it runs
        // out does the peak fall. This bridges the gaps between the crests of low notes: a
        // rectified 20 Hz sine peaks every 25 ms.
        if (peak >= mHeldPeak)
        {
            mHeldPeak = peak;
            mHoldCountdown = mHoldSamples;
        }
        else if (mHoldCountdown > 0)
            --mHoldCountdown;
        else
            mHeldPeak = effectmath::approached(mHeldPeak, peak, c[c10ms]);

        bool broken = false;
        for (size_t k = 0; k < mFollowers.size(); ++k)
        {
            float& level = mFollowers[k].level;
            level = effectmath::followed(level, mHeldPeak, rising[k], falling[k]);
            broken = broken || isHugeOrNan(level);
        }
        // One bad level clears all four followers and the peak, since the ratios mean something
        // only between followers with the same past.
        if (broken)
        {
            mHeldPeak = 0.0f;
            mHoldCountdown = 0;
            for (auto& f : mFollowers)
                f.level = 0.0f;
        }

        if (a == 0.0f && s == 0.0f)
        {
            // With both amounts at zero the gain fades out instead of jumping, then snaps to
            // exactly 0 so that the equality test below can leave the samples untouched.
            mShapeGainDb *= c[c1ms];
            if (std::abs(mShapeGainDb) < 0.0001f)
                mShapeGainDb = 0.0f;
        }
        else
        {
            // The floor avoids log10 of zero and makes silence give a ratio of 1, hence 0 dB. With
            // f0 = 0.5 and f1 = 0.25, dA is about 6 dB, and an attack of 50 % adds about 3 dB.
            const float f0 = std::max(mFollowers[0].level, 1.0e-6f);
            const float f1 = std::max(mFollowers[1].level, 1.0e-6f);
            const float f2 = std::max(mFollowers[2].level, 1.0e-6f);
            const float f3 = std::max(mFollowers[3].level, 1.0e-6f);
            const float dA = 20.0f * std::log10(f0 / f1);
            const float dS = 20.0f * std::log10(f3 / f2);
            const float g = std::clamp(a * dA + s * dS, -24.0f, 15.0f);
            mShapeGainDb = effectmath::approached(mShapeGainDb, g, c[c1ms]);
        }

        if (mShapeGainDb == 0.0f && o == 0.0f)
            continue;
        const float gain = (mShapeGainDb == 0.0f ? 1.0f : std::exp(mShapeGainDb * dbToNeper)) *
                           (o == 0.0f ? 1.0f : std::exp(o * dbToNeper));
        x0[i] *= gain;
        if (x1 != nullptr)
            x1[i] *= gain;
    }
    zeroIfNonFinite(mShapeGainDb);
}
} // namespace ovra
