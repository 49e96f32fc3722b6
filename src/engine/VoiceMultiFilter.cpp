/*
 * Runs a stereo state-variable filter whose settings move towards their targets a little on each
 * sample. setTargets stores new targets, start jumps to them, and process advances the glides,
 * redesigns the coefficients when cutoff or Q moves, and then filters. processBlock goes through
 * process until nothing is left to glide, then hands the rest of the block to filterSettled, which
 * does the same arithmetic with fixed coefficients. All paths share the per-channel state in
 * mState, so they can change over in mid-block.
 */
#include "engine/VoiceMultiFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra
{
namespace
{

// Keeps a decaying filter state from sinking into denormal numbers, which many processors handle
// slowly. NaN fails the comparison and passes through unchanged.
float flushTiny(float x) noexcept
{
    return std::abs(x) < 1.0e-20f ? 0.0f : x;
}
} // namespace

void VoiceMultiFilter::prepare(double sampleRate) noexcept
{
    mRate = sampleRate > 0.0 ? sampleRate : 44100.0;
    // One-pole glide factors with time constants of 20, 10 and 5 ms. At 44100 Hz the first is 1 -
    // exp(-1/882), about 0.00113 of the remaining distance per sample.
    mParamCoef = static_cast<float>(1.0 - std::exp(-1.0 / (0.020 * mRate)));
    mModeCoef = static_cast<float>(1.0 - std::exp(-1.0 / (0.010 * mRate)));
    mWetCoef = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * mRate)));
    // The cutoff ceiling depends on the sample rate, so the stored target is worked out again
    // here.
    mTargetLog2Cutoff = targetLog2Cutoff(mCutoff, mRate);
    mTargetsKnown = true;
    clearState();
    // The old coefficients belong to the old rate; this forces a design on the next filtered
    // sample even if cutoff and Q are already at their targets.
    mValid = false;
    mParametersSettled = false;
}

void VoiceMultiFilter::clearState() noexcept
{
    for (auto& channel : mState)
        channel[0] = channel[1] = 0.0f;
}

float VoiceMultiFilter::targetLog2Cutoff(float cutoff, double rate) noexcept
{
    // Staying at or below 0.45 of the rate keeps the tangent in design clear of its pole at half
    // the rate. At 44100 Hz a request for 20000 Hz becomes 19845 Hz.
    const float hz = cutoff < 20.0f ? 20.0f : std::min({cutoff, static_cast<float>(0.45 * rate), 20000.0f});
    return std::log2(hz);
}

void VoiceMultiFilter::setTargets(bool enabled, int mode, float cutoffHz, float q) noexcept
{
    const int clampedMode = std::clamp(mode, 0, 2);
    // std::clamp lets NaN through, so non-finite input is replaced before it can reach the filter
    // state.
    const float cutoff = std::isfinite(cutoffHz) ? std::clamp(cutoffHz, 20.0f, 20000.0f) : 1000.0f;
    const float clampedQ = std::isfinite(q) ? std::clamp(q, 0.5f, 12.0f) : 0.707f;
    // The targets it has (the block render sets them again every block): nothing to glide to
    // anew. A glide that has arrived would only find that it has.
    if (mTargetsKnown && enabled == mEnabled && clampedMode == mMode &&
        std::bit_cast<uint32_t>(cutoff) == std::bit_cast<uint32_t>(mCutoff) &&
        std::bit_cast<uint32_t>(clampedQ) == std::bit_cast<uint32_t>(mQ))
        return;
    mEnabled = enabled;
    mMode = clampedMode;
    mCutoff = cutoff;
    mQ = clampedQ;
    mTargetLog2Cutoff = targetLog2Cutoff(mCutoff, mRate);
    mTargetsKnown = true;
    mParametersSettled = false;
    mWeightsSettled = false;
}

void VoiceMultiFilter::start(bool enabled, int mode, float cutoffHz, float q) noexcept
{
    setTargets(enabled, mode, cutoffHz, q);
    // Cutoff glides as a base-2 logarithm, so equal steps are equal musical intervals: 1000 to
    // 4000 Hz is a distance of 2.
    mLog2Cutoff = mTargetLog2Cutoff;
    mSmoothedQ = mQ;
    for (int m = 0; m < 3; ++m)
        mWeights[m] = (m == mMode) ? 1.0f : 0.0f;
    mWet = mEnabled ? 1.0f : 0.0f;
    clearState();
    mValid = false;
    // setTargets returns early when the targets repeat, so the flags are cleared here as well.
    // With the filter on, the first sample then designs the coefficients, the second finds
    // everything settled, and processBlock takes the fast path from the third.
    mParametersSettled = false;
    mWeightsSettled = false;
}

void VoiceMultiFilter::design() noexcept
{
    // The tangent makes up for the frequency warping of the trapezoidal rule. For 1000 Hz at 44100
    // Hz and a Q of 0.707, g is about 0.0714, mK 1.414, mA1 0.904, mA2 0.0645 and mA3 0.0046.
    const float g = std::tan(std::numbers::pi_v<float> * std::exp2(mLog2Cutoff) / static_cast<float>(mRate));
    mK = 1.0f / mSmoothedQ;
    mA1 = 1.0f / (1.0f + g * (g + mK));
    mA2 = g * mA1;
    mA3 = g * mA2;
    mValid = true;
}

void VoiceMultiFilter::process(float& left, float& right) noexcept
{
    const float targetWet = mEnabled ? 1.0f : 0.0f;
    // Once faded out, the other glides stand still too and resume from where they stopped when the
    // filter is switched on again.
    if (!mEnabled && mWet <= 0.0f)
        return;

    // Each glide below stops changing its value once the value has reached its target
    // (or, for cutoff and Q, come within the tolerance); from then on it is skipped until
    // a new target comes.
    if (mWet != targetWet)
    {
        mWet += (targetWet - mWet) * mWetCoef;
        // The steps shrink with the distance, so the last bit is jumped. A full fade takes about
        // 9.2 time constants, or 46 ms. Clearing the state at 0 lets the next switch-on begin from
        // rest.
        if (std::abs(mWet - targetWet) < 0.0001f)
        {
            mWet = targetWet;
            if (mWet == 0.0f)
                clearState();
        }
    }

    if (!mParametersSettled)
    {
        const float targetLog2 = mTargetLog2Cutoff;
        if (std::abs(mLog2Cutoff - targetLog2) > 0.00001f || std::abs(mSmoothedQ - mQ) > 0.00001f || !mValid)
        {
            mLog2Cutoff += (targetLog2 - mLog2Cutoff) * mParamCoef;
            if (std::abs(mLog2Cutoff - targetLog2) <= 0.00001f)
                mLog2Cutoff = targetLog2;
            mSmoothedQ += (mQ - mSmoothedQ) * mParamCoef;
            if (std::abs(mSmoothedQ - mQ) <= 0.00001f)
                mSmoothedQ = mQ;
            design();
        }
        else
            mParametersSettled = true;
    }

    if (!mWeightsSettled)
    {
        bool settled = true;
        for (int m = 0; m < 3; ++m)
        {
            const float target = m == mMode ? 1.0f : 0.0f;
            mWeights[m] += (target - mWeights[m]) * mModeCoef;
            // The comparison is exact, with no tolerance; after start it holds on the first pass.
            settled = settled && mWeights[m] == target;
        }
        mWeightsSettled = settled;
    }

    filterPair(left, right);
}

void VoiceMultiFilter::filterPair(float& left, float& right) noexcept
{
    float* io[2] = {&left, &right};
    for (int ch = 0; ch < 2; ++ch)
    {
        const float x = *io[ch];
        float& s1 = mState[ch][0];
        float& s2 = mState[ch][1];
        // Both b and l need the old s1 and s2, so they are computed before either state is
        // updated. From rest, with the coefficients of the example in design, an input of 1 gives
        // b 0.0645, l 0.0046 and a high-pass of 0.904.
        const float d = x - s2;
        const float b = mA1 * s1 + mA2 * d;
        const float l = s2 + mA2 * s1 + mA3 * d;
        s1 = flushTiny(2.0f * b - s1);
        s2 = flushTiny(2.0f * l - s2);
        const float lowPass = l;
        const float highPass = x - mK * b - l;
        // The l terms cancel, leaving x - mK * b. All three modes come from one state, so a mode
        // change only crossfades weights.
        const float bandReject = lowPass + highPass;
        const float mix = mWeights[0] * lowPass + mWeights[1] * highPass + mWeights[2] * bandReject;
        *io[ch] = x + (mix - x) * mWet;
    }
}

void VoiceMultiFilter::processBlock(float* left, float* right, int numSamples) noexcept
{
    int i = 0;
    // While anything still glides, sample by sample; once all have arrived only the
    // filter itself runs.
    for (; i < numSamples; ++i)
    {
        // Tested on every sample because a fade-out can end inside the block; the remaining
        // samples then stay dry.
        if (!mEnabled && mWet <= 0.0f)
            return;
        // A wet amount short of 1 is still fading, so it keeps to the slow path. Nothing sets new
        // targets during the call, so what has settled stays settled to the block's end.
        if (mWet == 1.0f && mEnabled && mParametersSettled && mWeightsSettled)
            break;
        process(left[i], right[i]);
    }
    if (i < numSamples)
        filterSettled(left + i, right + i, numSamples - i);
}

void VoiceMultiFilter::filterSettled(float* left, float* right, int numSamples) noexcept
{
#if defined(__SSE2__)
    // The two channels side by side, lane 0 left and lane 1 right: each lane does exactly
    // what filterPair does for its channel, in the same order.
    const __m128 a1 = _mm_set1_ps(mA1);
    const __m128 a2 = _mm_set1_ps(mA2);
    const __m128 a3 = _mm_set1_ps(mA3);
    const __m128 k = _mm_set1_ps(mK);
    const __m128 w0 = _mm_set1_ps(mWeights[0]);
    const __m128 w1 = _mm_set1_ps(mWeights[1]);
    const __m128 w2 = _mm_set1_ps(mWeights[2]);
    const __m128 wet = _mm_set1_ps(mWet);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 tiny = _mm_set1_ps(1.0e-20f);
    const __m128 noSign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    // flushTiny per lane: |v| < 1e-20 gives +0, anything else (NaN too) stays.
    const auto flush = [&](__m128 v) { return _mm_andnot_ps(_mm_cmplt_ps(_mm_and_ps(v, noSign), tiny), v); };
    // Lanes 2 and 3 carry zeros and are never written out.
    __m128 s1 = _mm_setr_ps(mState[0][0], mState[1][0], 0.0f, 0.0f);
    __m128 s2 = _mm_setr_ps(mState[0][1], mState[1][1], 0.0f, 0.0f);
    for (int i = 0; i < numSamples; ++i)
    {
        // Single-float loads need no alignment and do not read past the last sample.
        const __m128 x = _mm_unpacklo_ps(_mm_load_ss(left + i), _mm_load_ss(right + i));
        const __m128 d = _mm_sub_ps(x, s2);
        const __m128 b = _mm_add_ps(_mm_mul_ps(a1, s1), _mm_mul_ps(a2, d));
        // The grouping follows filterPair because float addition is not associative; regrouping
        // could make the two paths round differently.
        const __m128 l = _mm_add_ps(_mm_add_ps(s2, _mm_mul_ps(a2, s1)), _mm_mul_ps(a3, d));
        s1 = flush(_mm_sub_ps(_mm_mul_ps(two, b), s1));
        s2 = flush(_mm_sub_ps(_mm_mul_ps(two, l), s2));
        const __m128 highPass = _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(k, b)), l);
        const __m128 bandReject = _mm_add_ps(l, highPass);
        const __m128 mix = _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, l), _mm_mul_ps(w1, highPass)),
                                      _mm_mul_ps(w2, bandReject));
        const __m128 out = _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(mix, x), wet));
        _mm_store_ss(left + i, out);
        _mm_store_ss(right + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    // The registers hold one state for both channels, while mState is indexed by channel first,
    // hence the crossed indices. Without this write-back the next block would continue from stale
    // state and could click.
    alignas(16) float v[2][4];
    _mm_store_ps(v[0], s1);
    _mm_store_ps(v[1], s2);
    mState[0][0] = v[0][0];
    mState[1][0] = v[0][1];
    mState[0][1] = v[1][0];
    mState[1][1] = v[1][1];
#else
    // Without SSE2 the scalar filter runs on each pair, still without any glide steps.
    for (int i = 0; i < numSamples; ++i)
        filterPair(left[i], right[i]);
#endif
}
} // namespace ovra
