/*
 * Runs a per-sample loop with two slower cadences inside it: settings are re-read every 128
 * samples, and the gain's target and speed are renewed every 32. Each sample enters a circular
 * line while the detector turns its level into a wanted gain; that gain becomes a phase target,
 * the applied phase steps towards it, and the sine of the phase scales the delayed sample. The
 * counters, delay lines and phases carry over between blocks, so the cadence does not depend on
 * block size. Clearing must come before deriving, because it also invalidates the cached settings.
 */
#include "effects/builtin/OverCompensatorEffect.h"

#include "effects/EffectType.h"
#include "effects/builtin/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace ovra
{
namespace
{
constexpr float halfPi = 1.5707964f;
constexpr float tinyNormal = 1.1754939e-38f;
constexpr std::array<float, 5> releasePolynomial{0.09f, 0.005988747f, 0.05040951f, 0.012655417f,
                                                 0.0009463206f};
} // namespace

OverCompensatorEffect::OverCompensatorEffect()
{
    clearRunState();
}

int OverCompensatorEffect::getType() const
{
    return static_cast<int>(EffectType::overCompensator);
}

void OverCompensatorEffect::clearRunState() noexcept
{
    for (auto& line : mDelayLines)
        line.fill(0.0f);
    mReadIndex = 0;
    // The write index leads the read index by the look-ahead, and both advance by one per sample,
    // so this starting distance is the delay itself.
    mWriteIndex = mLookaheadSamples;
    mCurveCounter = 0;
    mUpdateCounter = 0;
    mDetectorGain = 0.0f;
    mGainPhase = 1.0f;
    mAttackPeakDb = -1.0f;
    mStepCoefficient = 0.0f;
    mTargetPhase = 1.0f;
    // The ratio is clamped to at least 1 before it is compared, so -1 can never match and the next
    // update recomputes the curve. A threshold or knee of -1 would be a legal setting and could
    // not guarantee that alone.
    mCachedRatio = -1.0f;
    mCachedThreshold = -1.0f;
    mCachedKnee = -1.0f;
}

float OverCompensatorEffect::curveOutput(float level) const noexcept
{
    if (level < mKneeTopLinear)
    {
        if (level < mThresholdLinear)
            return level;
        return mThresholdLinear + (1.0f - std::exp(-mKneeShape * (level - mThresholdLinear))) / mKneeShape;
    }
    // A straight line in dB through the knee's top point: with a ratio of 4 the slope is 0.25, so
    // 8 dB above the knee top adds 2 dB of output.
    return std::pow(10.0f, ((20.0f * std::log10(level) - mKneeTopDb) * mSlope + mKneeTopOutputDb) / 20.0f);
}

void OverCompensatorEffect::updateDerivedValues() noexcept
{
    const float threshold = std::clamp(getValue(thresholdParam), -100.0f, 0.0f);
    const float knee = std::clamp(getValue(kneeParam), -100.0f, 40.0f);
    const float ratio = std::clamp(getValue(ratioParam), 1.0f, 20.0f);

    // The knee search is costly, so it runs when one of its three inputs changed; make-up and the
    // timing values below are renewed on each call.
    if (threshold != mCachedThreshold || knee != mCachedKnee || ratio != mCachedRatio)
    {
        mCachedThreshold = threshold;
        mCachedKnee = knee;
        mCachedRatio = ratio;
        mThresholdLinear = std::pow(10.0f, threshold / 20.0f);
        mSlope = 1.0f / ratio;
        mKneeTopDb = threshold + knee;
        mKneeTopLinear = std::pow(10.0f, mKneeTopDb / 20.0f);

        const float thr = mThresholdLinear;
        const float v = mKneeTopLinear;
        // A point 0.1 % above the knee top, about 0.0087 dB, gives a finite difference for the
        // knee's slope there.
        const float above = static_cast<float>(static_cast<double>(v) * 1.001);
        const auto kneeCurve = [thr](float w, float x)
        { return thr + (1.0f - std::exp(-w * (x - thr))) / w; };
        // Bisection on a logarithmic scale for the shape whose slope at the knee top equals
        // 1/ratio. A larger shape flattens the curve, so a slope estimate below the wanted one
        // makes w the new upper bound. From w = 5 the next try is sqrt(0.1 * 5) = 0.71 or sqrt(5 *
        // 10000) = 224.
        float lo = 0.1f, hi = 10000.0f, w = 5.0f;
        for (int step = 0; step < 15; ++step)
        {
            const float estimate =
                (20.0f * std::log10(kneeCurve(w, above)) - 20.0f * std::log10(kneeCurve(w, v))) /
                (20.0f * std::log10(above) - mKneeTopDb);
            if (mSlope > estimate)
                hi = w;
            else
                lo = w;
            w = std::sqrt(lo * hi);
        }
        mKneeShape = w;
        // The straight line starts from this output level, so it meets the knee without a jump.
        mKneeTopOutputDb = 20.0f * std::log10(kneeCurve(w, v));
    }

    float fullScale;
    // The threshold is at most 0 dB, so when the knee top lies above full scale an input of 1.0
    // falls inside the knee; otherwise it is on the straight line.
    if (mKneeTopLinear > 1.0f)
        fullScale =
            mThresholdLinear + (1.0f - std::exp(-mKneeShape * (1.0f - mThresholdLinear))) / mKneeShape;
    else
        fullScale = std::pow(10.0f, (mSlope * (0.0f - mKneeTopDb) + mKneeTopOutputDb) / 20.0f);
    // With threshold -20 dB, knee 0 and ratio 4, full scale comes out at -15 dB, and the make-up
    // is +9 dB.
    mMakeupGain = std::pow(1.0f / fullScale, 0.6f);

    const float rate = static_cast<float>(getSampleRate());
    // Maps 0 to 99 onto 3 ms to 1 s; the release factor below runs from 0.01 to 1 in the same way.
    const float attackSeconds =
        std::max(std::clamp(getValue(attackParam), 0.0f, 99.0f) / 99.0f * 0.997f + 0.003f, 0.001f);
    const float release = std::clamp(getValue(releaseParam), 0.0f, 99.0f) / 99.0f * 0.99f + 0.01f;
    mAttackSamples = rate * attackSeconds;
    // Scaling by the rate here lets the polynomial in process give its result directly in samples.
    for (size_t k = 0; k < releasePolynomial.size(); ++k)
        mReleaseCoefficients[k] = releasePolynomial[k] * release * rate;
}

void OverCompensatorEffect::prepare(double sampleRate, int maxBlockSize)
{
    Effect::prepare(sampleRate, maxBlockSize);
    // Gives 264 samples at 44.1 kHz. The cap of 1023 keeps the write index inside the line and
    // shortens the look-ahead at rates above about 170 kHz.
    mLookaheadSamples =
        std::min(static_cast<int>(static_cast<float>(sampleRate) * 0.006f), delayLineLength - 1);
    mLookaheadSamples = std::max(mLookaheadSamples, 0);
    // Needs the new look-ahead, from which it places the write index.
    clearRunState();
    updateDerivedValues();
}

void OverCompensatorEffect::clearBuffers() noexcept
{
    Effect::clearBuffers();
    clearRunState();
    updateDerivedValues();
}

void OverCompensatorEffect::process(juce::AudioBuffer<float>& buffer, int numSamples,
                                    const EffectTransportInfo*, const float*) noexcept
{
    const int n = effectmath::blockLength(buffer, numSamples);
    if (n < 1 || buffer.getNumChannels() == 0 || !(getSampleRate() > 0.0))
        return;
    // Decaying recursive state must not slow down in the denormal range.
    const juce::ScopedNoDenormals noDenormals;
    const int channels = std::min(buffer.getNumChannels(), 2);
    effectmath::zeroNonFiniteInput(buffer, channels, n);
    float* out0 = buffer.getWritePointer(0);
    float* out1 = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    const float rate = static_cast<float>(getSampleRate());
    const float detectorScale = 1.0f / (rate * 0.0025f);
    auto& line0 = mDelayLines[0];
    auto& line1 = mDelayLines[1];

    for (int i = 0; i < n; ++i)
    {
        if (mCurveCounter == 0)
            updateDerivedValues();

        if (mUpdateCounter == 0)
        {
            if (!std::isfinite(mDetectorGain))
                mDetectorGain = 1.0f;
            // Inverse of the sine mapping used for the output: a gain of 0.5 becomes phase 1/3,
            // since the sine of 30 degrees is 0.5.
            const float g = std::asin(mDetectorGain) / halfPi;
            mTargetPhase = g;
            const float h = mGainPhase;
            // Distance in dB between the current and the wanted phase: positive when the gain must
            // fall, negative when it recovers. A zero target would divide by zero, so it counts as
            // 1 dB.
            float d = g == 0.0f ? 1.0f : 20.0f * std::log10(h / g);
            if (g > h)
            {
                mAttackPeakDb = -1.0f;
                if (!std::isfinite(d))
                    d = -1.0f;
                // 12 dB or more from the target gives 0, and arrival gives 3. The polynomial then
                // grows from 0.09 to 0.98, so at the longest release the gain recovers 5 dB in
                // about 90 ms when far away and in about 0.98 s when close.
                const float o = d < -12.0f ? 0.0f : (std::min(d, 0.0f) + 12.0f) * 0.25f;
                const auto& p = mReleaseCoefficients;
                const float P = p[0] + p[1] * o + p[2] * o * o + p[3] * o * o * o + p[4] * o * o * o * o;
                mStepCoefficient = std::pow(10.0f, (5.0f / P) / 20.0f);
            }
            else
            {
                if (!std::isfinite(d))
                    d = 1.0f;
                // Keeps the largest distance seen in this attack, so the step does not slow down
                // as the target gets near. A release sets it back to -1.
                if (mAttackPeakDb == -1.0f || d > mAttackPeakDb)
                    mAttackPeakDb = d;
                // After mAttackSamples steps towards a fixed target, the fraction 0.25 / peak of
                // the distance is left: 2.5 % for a 10 dB peak, and half for peaks of 0.5 dB or
                // less.
                mStepCoefficient =
                    1.0f - std::pow(0.25f / std::max(mAttackPeakDb, 0.5f), 1.0f / mAttackSamples);
            }
        }

        const float x0 = out0[i];
        const float x1 = out1 != nullptr ? out1[i] : x0;
        line0[static_cast<size_t>(mWriteIndex)] = x0;
        line1[static_cast<size_t>(mWriteIndex)] = x1;
        const float level = std::max(std::abs(x0), std::abs(x1));

        // Near silence counts as unity gain, which also avoids dividing by zero.
        const float m = level <= 0.0001f ? 1.0f : curveOutput(level) / level;
        // The detector drops to a lower gain at once but rises by a fraction r per sample. That
        // fraction grows with the current reduction and has a 2 dB floor: at 48 kHz the floor
        // gives r of about 0.0019.
        const float reduction = std::max(-20.0f * std::log10(m), 2.0f);
        const float r = std::pow(10.0f, (reduction * detectorScale) / 20.0f) - 1.0f;
        if (mDetectorGain < m)
            mDetectorGain += (m - mDetectorGain) * r;
        else
            mDetectorGain = m;
        mDetectorGain = std::min(mDetectorGain, 1.0f);
        if (!std::isfinite(mDetectorGain))
            mDetectorGain = 1.0f;

        // The coefficient's size selects the mode: below 1 it is the attack's blend factor, from 1
        // up it is the release's per-sample multiplier. The release is capped at 1 and not at the
        // target; once the phase is past the target, the next update takes the attack branch.
        if (mStepCoefficient < 1.0f)
            mGainPhase += (mTargetPhase - mGainPhase) * mStepCoefficient;
        else
            mGainPhase = std::min(mGainPhase * mStepCoefficient, 1.0f);

        const float gain =
            mMakeupGain * static_cast<float>(std::sin(static_cast<double>(mGainPhase) * halfPi));
        out0[i] = line0[static_cast<size_t>(mReadIndex)] * gain;
        if (out1 != nullptr)
            out1[i] = line1[static_cast<size_t>(mReadIndex)] * gain;

        mReadIndex = (mReadIndex + 1) % delayLineLength;
        mWriteIndex = (mWriteIndex + 1) % delayLineLength;

        if (++mUpdateCounter == 32)
        {
            mUpdateCounter = 0;
            if (std::abs(mDetectorGain) < tinyNormal)
                mDetectorGain = 0.0f;
            if (std::abs(mGainPhase) < tinyNormal)
                mGainPhase = 0.0f;
        }
        if (++mCurveCounter == 128)
            mCurveCounter = 0;
    }

    // Recursive state that is no longer finite returns to unity gain.
    if (!std::isfinite(mGainPhase) || !std::isfinite(mStepCoefficient) || !std::isfinite(mTargetPhase))
    {
        mGainPhase = 1.0f;
        mTargetPhase = 1.0f;
        mStepCoefficient = 0.0f;
        mAttackPeakDb = -1.0f;
    }
}
} // namespace ovra
