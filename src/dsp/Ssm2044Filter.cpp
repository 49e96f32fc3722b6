/*
 * Filters a stereo signal through two second-order sections per channel, with the cutoff swept by
 * an envelope that moves on one step per sample. Parameters are clamped on entry, advanceEnvelope
 * turns them and the envelope into a cutoff, and updateCoefficients gives all four sections the
 * same coefficients. process does this sample by sample, while processBlock works out a run of
 * coefficients first and then filters the audio with them. Both paths use the same section history
 * and envelope state, so calls to them can be mixed.
 */
#include "dsp/Ssm2044Filter.h"
#include "dsp/SectionPairLanes.h"

#include <algorithm>
#include <cmath>

namespace ovra
{

#if defined(__SSE2__)
namespace
{
// runSection per lane: the same products and sums in the same order.
inline __m128 runSectionPair(SectionPairLanes& state, __m128 c0, __m128 c1, __m128 c2, __m128 c3, __m128 c4,
                             __m128 x) noexcept
{
    // Floating-point sums depend on their order, so regrouping these terms could make the lanes
    // differ from the scalar path. y is formed before advance shifts the history it reads.
    const __m128 y = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, state.x1)),
                                                      _mm_mul_ps(c2, state.x2)),
                                           _mm_mul_ps(c3, state.y1)),
                                _mm_mul_ps(c4, state.y2));
    return state.advance(x, y);
}
} // namespace
#endif

void Ssm2044Filter::prepare(float sampleRate)
{
    mSampleRate = sampleRate;
    for (auto& s : mSections)
        s = Section{};
    mEnvPhase = 0;
    mEnvValue = 0.0f;
    mEnvCounter = 0;
    // Truncated to whole samples: at 44100 Hz the rise takes 220 samples and the fall 13230.
    mAttackLength = static_cast<int32_t>(sampleRate * 0.005f);
    mDecayLength = static_cast<int32_t>(sampleRate * 0.3f);
    // No real cutoff is negative, so the next envelope step must recompute the coefficients, which
    // the section reset above has set to zero.
    mLastCutoff = -1.0f;
    mLastResonance = -1.0f;
}

void Ssm2044Filter::applyClamps(bool bypass, float cutoffHz, float resonance, float envAmount)
{
    mBypass = bypass;
    // NaN is tested first because min and max would not treat it evenly: a NaN resonance would
    // come out of std::min as 20, the top of its range, and a NaN amount would pass through
    // std::clamp. The cutoff has no upper limit here; advanceEnvelope applies one that depends on
    // the sample rate.
    mBaseCutoff = std::isnan(cutoffHz) ? 20.0f : std::max(20.0f, cutoffHz);
    mResonance = std::isnan(resonance) ? 1.0f : std::max(1.0f, std::min(20.0f, resonance));
    mEnvAmount = std::isnan(envAmount) ? 0.0f : std::clamp(envAmount, 0.0f, 100.0f);
}

void Ssm2044Filter::startNote(bool bypass, float cutoffHz, float resonance, float envAmount)
{
    applyClamps(bypass, cutoffHz, resonance, envAmount);
    // Only the history is cleared. The coefficients must survive, since they are not recomputed if
    // the new note has the same cutoff and resonance as the last one used.
    for (auto& s : mSections)
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0f;
    mEnvPhase = 1;
    mEnvValue = 0.0f;
    mEnvCounter = 0;
}

void Ssm2044Filter::setParameters(bool bypass, float cutoffHz, float resonance, float envAmount)
{
    applyClamps(bypass, cutoffHz, resonance, envAmount);
}

// Low-pass biquad with unity gain at 0 Hz. The feedback terms c[3] and c[4] are stored with their
// signs turned, so a section simply adds all five products.
void Ssm2044Filter::updateCoefficients(float cutoff)
{
    constexpr float twoPi = 6.283185307179586f;
    // The lower bound can override the cutoff: at 44100 Hz, 0.001 of the rate is 44.1 Hz, so a
    // request for 20 Hz is tuned to 44.1 Hz, while lastCutoff still reports 20.
    const float w = twoPi * std::max(0.001f, std::min(0.45f, cutoff / mSampleRate));
    // Works out to 0.15 times the resonance, from 0.15 at 1 to 2.925 at 19.5; resonances from 19.5
    // to 20 sound alike.
    const float q =
        std::max(0.1f, std::min(20.0f, std::clamp(mResonance, 1.0f, 19.5f) / 100.0f * 0.5f * 30.0f));
    const float cosW = std::cos(w);
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;

    std::array<float, 5> c{};
    c[0] = (1.0f - cosW) / (2.0f * a0);
    c[1] = (1.0f - cosW) / a0;
    c[2] = c[0];
    c[3] = 2.0f * cosW / a0;
    c[4] = -(1.0f - alpha) / a0;

    for (auto& s : mSections)
        s.c = c;
}

void Ssm2044Filter::advanceEnvelope()
{
    const int32_t phaseOnEntry = mEnvPhase;
    if (mEnvPhase == 1)
    {
        // A length of zero counts as finished, which avoids dividing 0 by 0 at very low sample
        // rates.
        const float f =
            mAttackLength > 0 ? static_cast<float>(mEnvCounter) / static_cast<float>(mAttackLength) : 1.0f;
        if (f >= 1.0f)
        {
            mEnvPhase = 2;
            mEnvValue = 1.0f;
            mEnvCounter = 0;
        }
        else
        {
            mEnvValue = f;
        }
    }
    else if (mEnvPhase == 2)
    {
        const float f =
            mDecayLength > 0 ? static_cast<float>(mEnvCounter) / static_cast<float>(mDecayLength) : 1.0f;
        if (f >= 1.0f)
        {
            mEnvPhase = 0;
            mEnvValue = 0.0f;
        }
        else
        {
            mEnvValue = std::exp(-3.0f * f);
        }
    }
    // The phase on entry decides, so the sample that reaches the peak also counts as step 0 of the
    // fall, and the next one starts from step 1.
    if (phaseOnEntry != 0)
        ++mEnvCounter;

    // The sweep's factor is worked out again only when its exponent changed (once the
    // envelope has ended it stays the same).
    const float exponent = mEnvAmount / 100.0f * mEnvValue * 6.0f;
    // Written as a negated equality so that the initial NaN counts as changed and the first call
    // computes the factor. Amount 100 at the peak gives exponent 6, a factor of 64; amount 50 at
    // value 0.5 gives 1.5, about 2.83.
    if (!(exponent == mLastExponent))
    {
        mLastSweepFactor = std::exp2(exponent);
        mLastExponent = exponent;
    }
    const float modulated = mBaseCutoff * mLastSweepFactor;
    const float cutoff = std::max(20.0f, std::min(0.45f * mSampleRate, modulated));

    if (cutoff != mLastCutoff || mResonance != mLastResonance)
    {
        updateCoefficients(cutoff);
        mLastCutoff = cutoff;
        mLastResonance = mResonance;
    }
}

void Ssm2044Filter::process(float inL, float inR, float& outL, float& outR)
{
    // The envelope stands still during bypass and resumes from the same point afterwards.
    if (mBypass)
    {
        outL = inL;
        outR = inR;
        return;
    }
    advanceEnvelope();
    const float left = runSection(mSections[1], runSection(mSections[0], inL));
    const float right = runSection(mSections[3], runSection(mSections[2], inR));
    outL = outputGain * left;
    outR = outputGain * right;
}

void Ssm2044Filter::processBlock(float* left, float* right, int numSamples)
{
    if (mBypass)
        return;
    constexpr int run = 64;
    std::array<std::array<float, 5>, run> coefficients;
    for (int start = 0; start < numSamples; start += run)
    {
        const int n = std::min(run, numSamples - start);
        // The envelope and the coefficients of the run first: they do not depend on the
        // audio, so they need not wait for the sections' sample-to-sample chains.
        for (int i = 0; i < n; ++i)
        {
            advanceEnvelope();
            // One section's set is enough, as the four are always equal. It has to be copied
            // because the next envelope step may overwrite it before the audio is filtered.
            coefficients[static_cast<size_t>(i)] = mSections[0].c;
        }
        runSections(coefficients.data(), left + start, right + start, n);
    }
}

void Ssm2044Filter::runSections(const std::array<float, 5>* coefficients, float* left, float* right, int n)
{
#if defined(__SSE2__)
    // The two channels side by side in one vector, lane 0 left (sections A, B), lane 1 right
    // (C, D): each lane does exactly what runSection does, in the same order.
    SectionPairLanes first(mSections[0], mSections[2]);
    SectionPairLanes second(mSections[1], mSections[3]);
    const __m128 gain = _mm_set1_ps(outputGain);
    for (int i = 0; i < n; ++i)
    {
        const auto& c = coefficients[i];
        const __m128 c0 = _mm_set1_ps(c[0]);
        const __m128 c1 = _mm_set1_ps(c[1]);
        const __m128 c2 = _mm_set1_ps(c[2]);
        const __m128 c3 = _mm_set1_ps(c[3]);
        const __m128 c4 = _mm_set1_ps(c[4]);
        // Lanes 2 and 3 are loaded as 0, so they stay finite and do not trigger the clearing
        // branch in advance.
        const __m128 x = _mm_unpacklo_ps(_mm_load_ss(left + i), _mm_load_ss(right + i));
        const __m128 y =
            runSectionPair(second, c0, c1, c2, c3, c4, runSectionPair(first, c0, c1, c2, c3, c4, x));
        const __m128 out = _mm_mul_ps(gain, y);
        _mm_store_ss(left + i, out);
        _mm_store_ss(right + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    // Only the histories are written back, ready for the next run; the sections keep the
    // coefficients of the run's last sample.
    first.store(mSections[0], mSections[2]);
    second.store(mSections[1], mSections[3]);
#else
    for (int i = 0; i < n; ++i)
    {
        const auto& c = coefficients[i];
        left[i] = outputGain * runSection(mSections[1], c, runSection(mSections[0], c, left[i]));
        right[i] = outputGain * runSection(mSections[3], c, runSection(mSections[2], c, right[i]));
    }
#endif
}

} // namespace ovra
