/*
 * Mixes float buffers into one another with vector instructions, in a four-lane and an eight-lane
 * form of the same loops. The public functions at the end choose a form by a flag that is set
 * once, and the samples left over after the last full vector are finished separately. Scaling
 * multiplies by the gain first, then by the pan, and adds last; another order could round
 * differently and the two forms would stop matching bit for bit. A build without wide vectors
 * forwards the wide functions to the narrow ones.
 */
#include "engine/MixLoops.h"

#include "dsp/VectorIntrinsics.h"
#include "dsp/WideVectors.h"

namespace ovra::mixloops
{
namespace narrow
{
void add(float* out, const float* in, int n) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    // The bound keeps each load and store inside the buffers: with n = 10 this loop covers samples
    // 0 to 7 and the scalar loop below takes 8 and 9. The loads and stores are unaligned, so the
    // pointers need no special alignment. Without SSE2 the scalar loop does all the work.
    for (; k + 4 <= n; k += 4)
        _mm_storeu_ps(out + k, _mm_add_ps(_mm_loadu_ps(out + k), _mm_loadu_ps(in + k)));
#endif
    for (; k < n; ++k)
        out[k] += in[k];
}

// out[k] = start + values[k] * gain * pan, where start is out[k] or, over what out holds, +0.0.
template <bool over>
void scaledInto(float* out, const float* values, int n, float gain, float pan) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    const __m128 g = _mm_set1_ps(gain);
    const __m128 p = _mm_set1_ps(pan);
    for (; k + 4 <= n; k += 4)
    {
        const __m128 scaled = _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(values + k), g), p);
        // The template argument settles this choice at compile time, so the storing form has no
        // load of out and no test per vector.
        _mm_storeu_ps(out + k, _mm_add_ps(over ? _mm_setzero_ps() : _mm_loadu_ps(out + k), scaled));
    }
#endif
    for (; k < n; ++k)
        out[k] = (over ? 0.0f : out[k]) + values[k] * gain * pan;
}

void addScaled(float* out, const float* values, int n, float gain, float pan) noexcept
{
    scaledInto<false>(out, values, n, gain, pan);
}

void storeScaled(float* out, const float* values, int n, float gain, float pan) noexcept
{
    scaledInto<true>(out, values, n, gain, pan);
}

void addScaledWhere(float* out, const float* values, const float* gains, const uint32_t* loud, int n,
                    float pan) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    const __m128 p = _mm_set1_ps(pan);
    for (; k + 4 <= n; k += 4)
    {
        const __m128 before = _mm_loadu_ps(out + k);
        // The sum is computed for all four lanes, quiet ones included, so values and gains must be
        // readable over the whole range even where loud is 0.
        const __m128 sum =
            _mm_add_ps(before, _mm_mul_ps(_mm_mul_ps(_mm_loadu_ps(values + k), _mm_loadu_ps(gains + k)), p));
        const __m128 mask = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(loud + k)));
        // Takes the sum's bits where the mask is set and the old bits elsewhere. A mask word with
        // only some bits set would splice two floats together, which is why loud must hold 0 or
        // all ones.
        _mm_storeu_ps(out + k, _mm_or_ps(_mm_and_ps(mask, sum), _mm_andnot_ps(mask, before)));
    }
#endif
    for (; k < n; ++k)
        if (loud[k] != 0)
            out[k] += values[k] * gains[k] * pan;
}
} // namespace narrow

namespace wide
{
#if OVRA_WIDE_VECTORS
// The lanes of the last n % 8 samples, as a mask: lane j is on for j < remaining (1 to 7). The
// lanes that are off are neither read nor written, and those that are on do what the scalar
// loop would do sample by sample.
__attribute__((target("avx2"))) inline __m256i tailLanes(int remaining) noexcept
{
    // Eight set lanes followed by eight clear ones; the load below slides a window over them. With
    // remaining = 3 it starts at index 5 and reads three -1s, then five 0s.
    static constexpr int32_t lanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 8 - remaining));
}

// The attribute lets this function use AVX2 whatever the rest of the build targets, so the
// processor has to be checked before the call, as useWide does below.
__attribute__((target("avx2"))) void add(float* out, const float* in, int n) noexcept
{
    int k = 0;
    for (; k + 8 <= n; k += 8)
        _mm256_storeu_ps(out + k, _mm256_add_ps(_mm256_loadu_ps(out + k), _mm256_loadu_ps(in + k)));
    // With n = 11 one full vector is done and three lanes are left; when n is 0 or a multiple of 8
    // there is no tail and this is skipped.
    if (k < n)
    {
        const __m256i lanes = tailLanes(n - k);
        // The store needs the mask as much as the loads do: a plain store would overwrite up to
        // seven floats beyond the end of out.
        _mm256_maskstore_ps(
            out + k, lanes,
            _mm256_add_ps(_mm256_maskload_ps(out + k, lanes), _mm256_maskload_ps(in + k, lanes)));
    }
}

// The eight-lane form of narrow::scaledInto.
template <bool over>
__attribute__((target("avx2"))) inline void scaledInto(float* out, const float* values, int n, float gain,
                                                       float pan) noexcept
{
    int k = 0;
    const __m256 g = _mm256_set1_ps(gain);
    const __m256 p = _mm256_set1_ps(pan);
    for (; k + 8 <= n; k += 8)
    {
        const __m256 scaled = _mm256_mul_ps(_mm256_mul_ps(_mm256_loadu_ps(values + k), g), p);
        _mm256_storeu_ps(out + k,
                         _mm256_add_ps(over ? _mm256_setzero_ps() : _mm256_loadu_ps(out + k), scaled));
    }
    if (k < n)
    {
        const __m256i lanes = tailLanes(n - k);
        // values is loaded through the mask as well, since it may end at n just as out does. The
        // lanes that are off load as zero and their products are dropped by the masked store.
        const __m256 scaled = _mm256_mul_ps(_mm256_mul_ps(_mm256_maskload_ps(values + k, lanes), g), p);
        _mm256_maskstore_ps(
            out + k, lanes,
            _mm256_add_ps(over ? _mm256_setzero_ps() : _mm256_maskload_ps(out + k, lanes), scaled));
    }
}

__attribute__((target("avx2"))) void addScaled(float* out, const float* values, int n, float gain,
                                               float pan) noexcept
{
    scaledInto<false>(out, values, n, gain, pan);
}

__attribute__((target("avx2"))) void storeScaled(float* out, const float* values, int n, float gain,
                                                 float pan) noexcept
{
    scaledInto<true>(out, values, n, gain, pan);
}

__attribute__((target("avx2"))) void addScaledWhere(float* out, const float* values, const float* gains,
                                                    const uint32_t* loud, int n, float pan) noexcept
{
    int k = 0;
    const __m256 p = _mm256_set1_ps(pan);
    for (; k + 8 <= n; k += 8)
    {
        const __m256 before = _mm256_loadu_ps(out + k);
        const __m256 sum = _mm256_add_ps(
            before, _mm256_mul_ps(_mm256_mul_ps(_mm256_loadu_ps(values + k), _mm256_loadu_ps(gains + k)), p));
        const __m256 mask = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(loud + k)));
        // The blend looks only at the top bit of each lane, while the narrow form uses all 32 and
        // the scalar loops test for non-zero. The three agree only for words that are 0 or all
        // ones.
        _mm256_storeu_ps(out + k, _mm256_blendv_ps(before, sum, mask));
    }
    // Here the last one to seven samples are done one by one instead of through tailLanes, with
    // the same order of operations, so the rounding is the same.
    for (; k < n; ++k)
        if (loud[k] != 0)
            out[k] += values[k] * gains[k] * pan;
}
#else
// The wide names exist in this build too, so the functions that choose between the forms, and
// other callers, compile unchanged.
void add(float* out, const float* in, int n) noexcept
{
    narrow::add(out, in, n);
}

void addScaled(float* out, const float* values, int n, float gain, float pan) noexcept
{
    narrow::addScaled(out, values, n, gain, pan);
}

void storeScaled(float* out, const float* values, int n, float gain, float pan) noexcept
{
    narrow::storeScaled(out, values, n, gain, pan);
}

void addScaledWhere(float* out, const float* values, const float* gains, const uint32_t* loud, int n,
                    float pan) noexcept
{
    narrow::addScaledWhere(out, values, gains, loud, n, pan);
}
#endif
} // namespace wide

namespace
{
// Asked once during initialisation and constant afterwards, so the functions below can read it
// from any thread without synchronisation.
const bool useWide = widevectors::available();
}

void add(float* out, const float* in, int n) noexcept
{
    if (useWide)
        wide::add(out, in, n);
    else
        narrow::add(out, in, n);
}

void addScaled(float* out, const float* values, int n, float gain, float pan) noexcept
{
    if (useWide)
        wide::addScaled(out, values, n, gain, pan);
    else
        narrow::addScaled(out, values, n, gain, pan);
}

void storeScaled(float* out, const float* values, int n, float gain, float pan) noexcept
{
    if (useWide)
        wide::storeScaled(out, values, n, gain, pan);
    else
        narrow::storeScaled(out, values, n, gain, pan);
}

void addScaledWhere(float* out, const float* values, const float* gains, const uint32_t* loud, int n,
                    float pan) noexcept
{
    if (useWide)
        wide::addScaledWhere(out, values, gains, loud, n, pan);
    else
        narrow::addScaledWhere(out, values, gains, loud, n, pan);
}
} // namespace ovra::mixloops
