#include "dsp/AntiAliasLowPass.h"

#include "dsp/VectorIntrinsics.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace ovra
{

namespace
{
struct PrototypeSection
{
    double zero;     // transmission zeros at +/- j zero
    double poleReal; // pole pair at poleReal +/- j poleImag
    double poleImag;
};

// Normalised 13th-order elliptic prototype, cutoff at 1, in the order the signal passes.
constexpr std::array<PrototypeSection, 6> prototype{{
    {3.216379466, -0.302659342, 0.3751606456},
    {1.780682118, -0.2148086987, 0.6608428796},
    {1.368890811, -0.1306120792, 0.8388867334},
    {1.20455086, -0.0712726598, 0.9372158625},
    {1.133047718, -0.0341476555, 0.9867343501},
    {1.105459068, -0.0100133131, 1.0070915605},
}};
constexpr double prototypeRealPole = -0.3428218885;
constexpr double prototypeGain = 0.00017307819815865;
} // namespace

namespace
{
void runSection(AntiAliasLowPass::Biquad& s, float* samples, int numSamples)
{
    const float b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
    float x1 = s.x1, x2 = s.x2, y1 = s.y1, y2 = s.y2;
    for (int n = 0; n < numSamples; ++n)
    {
        const float x = samples[n];
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        samples[n] = y;
    }
    s.x1 = x1;
    s.x2 = x2;
    s.y1 = y1;
    s.y2 = y2;
}

// Two sections in one pass: each sample goes through the first and then the second with the
// same arithmetic as two passes, but the second section's recurrence runs alongside the
// first's instead of after it.
void runSectionPair(AntiAliasLowPass::Biquad& s, AntiAliasLowPass::Biquad& t, float* samples, int numSamples)
{
    const float sb0 = s.b0, sb1 = s.b1, sb2 = s.b2, sa1 = s.a1, sa2 = s.a2;
    const float tb0 = t.b0, tb1 = t.b1, tb2 = t.b2, ta1 = t.a1, ta2 = t.a2;
    float sx1 = s.x1, sx2 = s.x2, sy1 = s.y1, sy2 = s.y2;
    float tx1 = t.x1, tx2 = t.x2, ty1 = t.y1, ty2 = t.y2;
    for (int n = 0; n < numSamples; ++n)
    {
        const float x = samples[n];
        const float y = sb0 * x + sb1 * sx1 + sb2 * sx2 - sa1 * sy1 - sa2 * sy2;
        sx2 = sx1;
        sx1 = x;
        sy2 = sy1;
        sy1 = y;
        const float z = tb0 * y + tb1 * tx1 + tb2 * tx2 - ta1 * ty1 - ta2 * ty2;
        tx2 = tx1;
        tx1 = y;
        ty2 = ty1;
        ty1 = z;
        samples[n] = z;
    }
    s.x1 = sx1;
    s.x2 = sx2;
    s.y1 = sy1;
    s.y2 = sy2;
    t.x1 = tx1;
    t.x2 = tx2;
    t.y1 = ty1;
    t.y2 = ty2;
}
// Two lanes, one per channel: each lane does exactly the scalar arithmetic of its channel.
using Lane2 = float __attribute__((vector_size(8)));

inline Lane2 lanes(float first, float second)
{
    return Lane2{first, second};
}

// Count neighbouring sections over a block for two channels at once: lane 0 is the first
// channel with its sections s, lane 1 the second channel with its sections t. Every sample
// passes the count sections in one go, so their recurrences overlap; each lane does exactly
// the arithmetic of its channel's sections one after the other.
template <size_t Count>
void runSectionsTwoChannels(AntiAliasLowPass::Biquad* s, AntiAliasLowPass::Biquad* t, float* first,
                            float* second, int numSamples,
                            AntiAliasLowPass::FirstOrder* lastOfFirst = nullptr,
                            AntiAliasLowPass::FirstOrder* lastOfSecond = nullptr)
{
    // With lastOfFirst and lastOfSecond, the first-order section follows in the same pass.
    const bool withLast = lastOfFirst != nullptr;
    const Lane2 lastB0 = withLast ? lanes(lastOfFirst->b0, lastOfSecond->b0) : Lane2{};
    const Lane2 lastA1 = withLast ? lanes(lastOfFirst->a1, lastOfSecond->a1) : Lane2{};
    Lane2 lastX1 = withLast ? lanes(lastOfFirst->x1, lastOfSecond->x1) : Lane2{};
    Lane2 lastY1 = withLast ? lanes(lastOfFirst->y1, lastOfSecond->y1) : Lane2{};
    Lane2 b0[Count], b1[Count], b2[Count], a1[Count], a2[Count], x1[Count], x2[Count], y1[Count], y2[Count];
    for (size_t k = 0; k < Count; ++k)
    {
        b0[k] = lanes(s[k].b0, t[k].b0);
        b1[k] = lanes(s[k].b1, t[k].b1);
        b2[k] = lanes(s[k].b2, t[k].b2);
        a1[k] = lanes(s[k].a1, t[k].a1);
        a2[k] = lanes(s[k].a2, t[k].a2);
        x1[k] = lanes(s[k].x1, t[k].x1);
        x2[k] = lanes(s[k].x2, t[k].x2);
        y1[k] = lanes(s[k].y1, t[k].y1);
        y2[k] = lanes(s[k].y2, t[k].y2);
    }
    for (int n = 0; n < numSamples; ++n)
    {
        Lane2 x = lanes(first[n], second[n]);
#pragma GCC unroll 8
        for (size_t k = 0; k < Count; ++k)
        {
            const Lane2 y = b0[k] * x + b1[k] * x1[k] + b2[k] * x2[k] - a1[k] * y1[k] - a2[k] * y2[k];
            x2[k] = x1[k];
            x1[k] = x;
            y2[k] = y1[k];
            y1[k] = y;
            x = y;
        }
        if (withLast)
        {
            const Lane2 y = lastB0 * (x + lastX1) - lastA1 * lastY1;
            lastX1 = x;
            lastY1 = y;
            x = y;
        }
        first[n] = x[0];
        second[n] = x[1];
    }
    if (withLast)
    {
        lastOfFirst->x1 = lastX1[0];
        lastOfFirst->y1 = lastY1[0];
        lastOfSecond->x1 = lastX1[1];
        lastOfSecond->y1 = lastY1[1];
    }
    for (size_t k = 0; k < Count; ++k)
    {
        s[k].x1 = x1[k][0];
        s[k].x2 = x2[k][0];
        s[k].y1 = y1[k][0];
        s[k].y2 = y2[k][0];
        t[k].x1 = x1[k][1];
        t[k].x2 = x2[k][1];
        t[k].y1 = y1[k][1];
        t[k].y2 = y2[k][1];
    }
}
} // namespace

void processBiquadCascade(AntiAliasLowPass::Biquad* sections, std::size_t count, float* samples,
                          int numSamples)
{
    std::size_t k = 0;
    for (; k + 2 <= count; k += 2)
        runSectionPair(sections[k], sections[k + 1], samples, numSamples);
    for (; k < count; ++k)
        runSection(sections[k], samples, numSamples);
}

#if defined(__SSE2__)
namespace
{
// Four sections of one channel in a vector's lanes, lane k section k, as a pipeline: at step s
// lane k takes sample s - k, the output lane k - 1 gave at the step before (lane 0 the block's
// sample s), so that every section sees its inputs in order and does exactly its scalar
// arithmetic on each. The chain's output for sample n leaves lane 3 at step n + 3. The first
// and last three steps of a block update only the lanes that have a sample; every block ends
// with the sections' histories as a section-by-section pass leaves them.
struct BiquadPipeline
{
    __m128 b0, b1, b2, a1, a2, x1, x2, y1, y2;
    float* samples;
    int count;

    BiquadPipeline(const AntiAliasLowPass::Biquad* s, float* block, int n)
        : b0(_mm_setr_ps(s[0].b0, s[1].b0, s[2].b0, s[3].b0))
        , b1(_mm_setr_ps(s[0].b1, s[1].b1, s[2].b1, s[3].b1))
        , b2(_mm_setr_ps(s[0].b2, s[1].b2, s[2].b2, s[3].b2))
        , a1(_mm_setr_ps(s[0].a1, s[1].a1, s[2].a1, s[3].a1))
        , a2(_mm_setr_ps(s[0].a2, s[1].a2, s[2].a2, s[3].a2))
        , x1(_mm_setr_ps(s[0].x1, s[1].x1, s[2].x1, s[3].x1))
        , x2(_mm_setr_ps(s[0].x2, s[1].x2, s[2].x2, s[3].x2))
        , y1(_mm_setr_ps(s[0].y1, s[1].y1, s[2].y1, s[3].y1))
        , y2(_mm_setr_ps(s[0].y2, s[1].y2, s[2].y2, s[3].y2))
        , samples(block)
        , count(n)
    {
    }

    // The inputs of step s: the sample in lane 0, the outputs of the step before moved up a lane.
    __m128 inputsAt(int s) const noexcept
    {
        const __m128 moved = _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(y1), 4));
        return _mm_move_ss(moved, s < count ? _mm_load_ss(samples + s) : _mm_setzero_ps());
    }

    __m128 outputsOf(__m128 x) const noexcept
    {
        return _mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b0, x), _mm_mul_ps(b1, x1)), _mm_mul_ps(b2, x2)),
                       _mm_mul_ps(a1, y1)),
            _mm_mul_ps(a2, y2));
    }

    // A step with every lane taking a sample.
    void step(int s) noexcept
    {
        const __m128 x = inputsAt(s);
        const __m128 y = outputsOf(x);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        _mm_store_ss(samples + s - 3, _mm_shuffle_ps(y, y, 0xff));
    }

    // A step at a block's start or end: lane k takes a sample when 0 <= s - k < count.
    void partialStep(int s) noexcept
    {
        const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
        const __m128 active = _mm_castsi128_ps(_mm_and_si128(
            _mm_cmpgt_epi32(_mm_set1_epi32(s + 1), lane), _mm_cmpgt_epi32(lane, _mm_set1_epi32(s - count))));
        const auto pick = [active](__m128 yes, __m128 no)
        { return _mm_or_ps(_mm_and_ps(active, yes), _mm_andnot_ps(active, no)); };
        const __m128 x = inputsAt(s);
        const __m128 y = outputsOf(x);
        x2 = pick(x1, x2);
        x1 = pick(x, x1);
        y2 = pick(y1, y2);
        y1 = pick(y, y1);
        if (s >= 3 && s - 3 < count)
            _mm_store_ss(samples + s - 3, _mm_shuffle_ps(y, y, 0xff));
    }

    void store(AntiAliasLowPass::Biquad* s) const noexcept
    {
        alignas(16) float v[4][4];
        _mm_store_ps(v[0], x1);
        _mm_store_ps(v[1], x2);
        _mm_store_ps(v[2], y1);
        _mm_store_ps(v[3], y2);
        for (int k = 0; k < 4; ++k)
        {
            s[k].x1 = v[0][k];
            s[k].x2 = v[1][k];
            s[k].y1 = v[2][k];
            s[k].y2 = v[3][k];
        }
    }
};

#if OVRA_WIDE_VECTORS
// The same pipeline for two channels at once: the first channel's four sections in the low
// half of an eight-lane vector, the second's in the high half, each half doing what a
// BiquadPipeline does lane for lane.
struct BiquadPipelinePair
{
    __m256 b0, b1, b2, a1, a2, x1, x2, y1, y2;
    float* first;
    float* second;
    int count;

    __attribute__((target("avx2"))) static __m256 lanes(const AntiAliasLowPass::Biquad* f,
                                                        const AntiAliasLowPass::Biquad* g,
                                                        float AntiAliasLowPass::Biquad::*field) noexcept
    {
        return _mm256_setr_ps(f[0].*field, f[1].*field, f[2].*field, f[3].*field, g[0].*field, g[1].*field,
                              g[2].*field, g[3].*field);
    }

    __attribute__((target("avx2"))) BiquadPipelinePair(const AntiAliasLowPass::Biquad* f,
                                                       const AntiAliasLowPass::Biquad* g, float* firstBlock,
                                                       float* secondBlock, int n) noexcept
        : b0(lanes(f, g, &AntiAliasLowPass::Biquad::b0))
        , b1(lanes(f, g, &AntiAliasLowPass::Biquad::b1))
        , b2(lanes(f, g, &AntiAliasLowPass::Biquad::b2))
        , a1(lanes(f, g, &AntiAliasLowPass::Biquad::a1))
        , a2(lanes(f, g, &AntiAliasLowPass::Biquad::a2))
        , x1(lanes(f, g, &AntiAliasLowPass::Biquad::x1))
        , x2(lanes(f, g, &AntiAliasLowPass::Biquad::x2))
        , y1(lanes(f, g, &AntiAliasLowPass::Biquad::y1))
        , y2(lanes(f, g, &AntiAliasLowPass::Biquad::y2))
        , first(firstBlock)
        , second(secondBlock)
        , count(n)
    {
    }

    // Each half's outputs of the step before moved up a lane, the channels' samples s in lanes 0
    // and 4.
    __attribute__((target("avx2"))) __m256 inputsAt(int s) const noexcept
    {
        const __m256 moved = _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(y1), 4));
        const __m256 samples = s < count ? _mm256_setr_m128(_mm_load_ss(first + s), _mm_load_ss(second + s))
                                         : _mm256_setzero_ps();
        return _mm256_blend_ps(moved, samples, 0x11);
    }

    __attribute__((target("avx2"))) __m256 outputsOf(__m256 x) const noexcept
    {
        return _mm256_sub_ps(
            _mm256_sub_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(b0, x), _mm256_mul_ps(b1, x1)), _mm256_mul_ps(b2, x2)),
                _mm256_mul_ps(a1, y1)),
            _mm256_mul_ps(a2, y2));
    }

    __attribute__((target("avx2"))) void storeOutputs(int s, __m256 y) const noexcept
    {
        const __m128 low = _mm256_castps256_ps128(y);
        const __m128 high = _mm256_extractf128_ps(y, 1);
        _mm_store_ss(first + s - 3, _mm_shuffle_ps(low, low, 0xff));
        _mm_store_ss(second + s - 3, _mm_shuffle_ps(high, high, 0xff));
    }

    __attribute__((target("avx2"))) void step(int s) noexcept
    {
        const __m256 x = inputsAt(s);
        const __m256 y = outputsOf(x);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        storeOutputs(s, y);
    }

    // Lane k of each half takes a sample when 0 <= s - k < count.
    __attribute__((target("avx2"))) void partialStep(int s) noexcept
    {
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3);
        const __m256 active = _mm256_castsi256_ps(_mm256_and_si256(
            _mm256_cmpgt_epi32(_mm256_set1_epi32(s + 1), lane), _mm256_cmpgt_epi32(lane, _mm256_set1_epi32(s - count))));
        const __m256 x = inputsAt(s);
        const __m256 y = outputsOf(x);
        x2 = _mm256_blendv_ps(x2, x1, active);
        x1 = _mm256_blendv_ps(x1, x, active);
        y2 = _mm256_blendv_ps(y2, y1, active);
        y1 = _mm256_blendv_ps(y1, y, active);
        if (s >= 3 && s - 3 < count)
            storeOutputs(s, y);
    }

    __attribute__((target("avx2"))) void store(AntiAliasLowPass::Biquad* f, AntiAliasLowPass::Biquad* g) const noexcept
    {
        alignas(32) float v[4][8];
        _mm256_store_ps(v[0], x1);
        _mm256_store_ps(v[1], x2);
        _mm256_store_ps(v[2], y1);
        _mm256_store_ps(v[3], y2);
        for (int k = 0; k < 4; ++k)
        {
            f[k].x1 = v[0][k];
            f[k].x2 = v[1][k];
            f[k].y1 = v[2][k];
            f[k].y2 = v[3][k];
            g[k].x1 = v[0][k + 4];
            g[k].x2 = v[1][k + 4];
            g[k].y1 = v[2][k + 4];
            g[k].y2 = v[3][k + 4];
        }
    }
};

__attribute__((target("avx2"))) void processFourBiquadsPairWide(AntiAliasLowPass::Biquad* firstSections,
                                                                AntiAliasLowPass::Biquad* secondSections,
                                                                float* firstSamples, float* secondSamples, int n) noexcept
{
    BiquadPipelinePair pair(firstSections, secondSections, firstSamples, secondSamples, n);
    int s = 0;
    for (; s < 3; ++s)
        pair.partialStep(s);
    for (; s < n; ++s)
        pair.step(s);
    for (; s < n + 3; ++s)
        pair.partialStep(s);
    pair.store(firstSections, secondSections);
}

const bool biquadPairUsesWide = widevectors::available();
#endif
} // namespace
#endif

void processFourBiquadsPair(AntiAliasLowPass::Biquad* firstSections, AntiAliasLowPass::Biquad* secondSections,
                            float* firstSamples, float* secondSamples, int numSamples)
{
#if defined(__SSE2__)
    const int n = std::max(0, numSamples);
#if OVRA_WIDE_VECTORS
    if (biquadPairUsesWide)
    {
        processFourBiquadsPairWide(firstSections, secondSections, firstSamples, secondSamples, n);
        return;
    }
#endif
    BiquadPipeline first(firstSections, firstSamples, n);
    BiquadPipeline second(secondSections, secondSamples, n);
    int s = 0;
    for (; s < 3; ++s)
    {
        first.partialStep(s);
        second.partialStep(s);
    }
    for (; s < n; ++s)
    {
        first.step(s);
        second.step(s);
    }
    for (; s < n + 3; ++s)
    {
        first.partialStep(s);
        second.partialStep(s);
    }
    first.store(firstSections);
    second.store(secondSections);
#else
    runSectionsTwoChannels<4>(firstSections, secondSections, firstSamples, secondSamples, numSamples);
#endif
}

void AntiAliasLowPass::reset()
{
    for (auto& s : sections)
        s.x1 = s.x2 = s.y1 = s.y2 = 0.0f;
    last.x1 = last.y1 = 0.0f;
}

void AntiAliasLowPass::processBlock(float* samples, int numSamples)
{
    processBiquadCascade(sections.data(), sections.size(), samples, numSamples);

    const float b0 = last.b0, a1 = last.a1;
    float x1 = last.x1, y1 = last.y1;
    for (int n = 0; n < numSamples; ++n)
    {
        const float x = samples[n];
        const float y = b0 * (x + x1) - a1 * y1;
        x1 = x;
        y1 = y;
        samples[n] = y;
    }
    last.x1 = x1;
    last.y1 = y1;
}

void AntiAliasLowPass::processBlockPair(AntiAliasLowPass& first, AntiAliasLowPass& second,
                                        float* firstSamples, float* secondSamples, int numSamples)
{
    constexpr size_t perPass = 3;
    static_assert(std::tuple_size<decltype(sections)>::value == 2 * perPass);
    runSectionsTwoChannels<perPass>(first.sections.data(), second.sections.data(), firstSamples,
                                    secondSamples, numSamples);
    runSectionsTwoChannels<perPass>(first.sections.data() + perPass, second.sections.data() + perPass,
                                    firstSamples, secondSamples, numSamples, &first.last, &second.last);
}

void designAntiAliasLowPass(AntiAliasLowPass& filter, double cutoffHz, double sampleRate)
{
    if (sampleRate <= 0.0)
        return;

    const double fc = cutoffHz < 20.0 ? 20.0 : std::min(cutoffHz, 0.5 * sampleRate * 0.99);
    const double K = 2.0 * sampleRate;
    const double wa = K * std::tan(3.14159265358979323846 * fc / sampleRate);
    const double A = K * K;

    for (size_t k = 0; k < prototype.size(); ++k)
    {
        const double Z = prototype[k].zero * wa;
        const double s = prototype[k].poleReal;
        const double w = prototype[k].poleImag * wa;
        const double zz = Z * Z;
        const double pp = (s * wa) * (s * wa) + w * w;
        const double a0 = A - 2.0 * K * s * wa + pp;

        auto& section = filter.sections[k];
        section.b0 = static_cast<float>((A + zz) / a0);
        section.b1 = static_cast<float>(2.0 * (zz - A) / a0);
        section.b2 = section.b0;
        section.a1 = static_cast<float>(2.0 * (pp - A) / a0);
        section.a2 = static_cast<float>((A + 2.0 * K * s * wa + pp) / a0);
    }

    const double rr = prototypeRealPole * wa;
    const double d = K - rr;
    filter.last.b0 = static_cast<float>(prototypeGain * wa / d);
    filter.last.a1 = static_cast<float>(-(rr + K) / d);

    filter.reset();
}

} // namespace ovra
