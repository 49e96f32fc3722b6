#include "dsp/HeldSinc.h"

#include "dsp/VectorIntrinsics.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ovra
{

namespace
{
constexpr double kernelHalfWidth = 32.0;
constexpr double stepsPerSample = 1024.0;
constexpr double kaiserBeta = 10.0;
constexpr double kaiserNormaliser = 2815.716628466255; // I0(10)
constexpr double passband = 0.98;

double besselI0(double v)
{
    double term = 1.0, sum = 1.0;
    for (int k = 1; k <= 63; ++k)
    {
        const double q = v / (2.0 * k);
        term *= q * q;
        sum += term;
        if (term <= sum * 1e-14)
            break;
    }
    return sum;
}

#if !defined(__SSE2__)
// The table value at u (in table steps), 0 below the table and 1 above it.
float integralAt(const float* table, double u)
{
    if (u <= 0.0)
        return 0.0f;
    if (u >= static_cast<double>(heldSincTableSize - 1))
        return 1.0f;
    const auto i = static_cast<int>(u);
    const auto t = static_cast<float>(u - i);
    return table[i] + (table[i + 1] - table[i]) * t;
}
#endif

// The most taps a sample sums (126 and the two ends), and room for the taps worked out past them.
constexpr int mostIntegrals = 129;

// The table value at u (in table steps): 0 below the table, 1 above it, and in it the two table
// values around u linearly interpolated. The clamps only keep the table reads of the ends in
// bounds (those take 0 or 1). Two (four) values of u at a time, each the same operations in the
// same order, so every form gives the same bits.
#if OVRA_WIDE_VECTORS
__attribute__((target("avx2"))) inline __m128 integralsOfFour(const float* table, __m256d u)
{
    const __m256d zero = _mm256_setzero_pd();
    const __m256d top = _mm256_set1_pd(static_cast<double>(heldSincTableSize - 1));
    // The largest u below the table's end: every u that reads the table reads it unclamped.
    const __m256d highest = _mm256_set1_pd(std::nextafter(static_cast<double>(heldSincTableSize - 1), 0.0));
    // The even float lanes first: the low halves of four doubles (or of four pairs) in order.
    const __m256i evensFirst = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256d clamped = _mm256_min_pd(_mm256_max_pd(u, zero), highest);
    const __m128i whole = _mm256_cvttpd_epi32(clamped);
    const __m128 t = _mm256_cvtpd_ps(_mm256_sub_pd(clamped, _mm256_cvtepi32_pd(whole)));
    // table[i] and table[i + 1] of each u in one eight-byte read, then the four first values and
    // the four second ones.
    const __m256 both = _mm256_permutevar8x32_ps(
        _mm256_castsi256_ps(_mm256_i32gather_epi64(reinterpret_cast<const long long*>(table), whole, 4)),
        evensFirst);
    const __m128 a = _mm256_castps256_ps128(both);
    const __m128 b = _mm256_extractf128_ps(both, 1);
    __m128 v = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
    // Each double mask as a float mask.
    const __m256 below =
        _mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_cmp_pd(u, zero, _CMP_LE_OS)), evensFirst);
    const __m256 above =
        _mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_cmp_pd(u, top, _CMP_GE_OS)), evensFirst);
    v = _mm_andnot_ps(_mm256_castps256_ps128(below), v);
    const __m128 aboveLow = _mm256_castps256_ps128(above);
    return _mm_or_ps(_mm_andnot_ps(aboveLow, v), _mm_and_ps(aboveLow, _mm_set1_ps(1.0f)));
}

// u = scale * (frac + k) for k = 0..count-1 into h (up to three values past count are written).
__attribute__((target("avx2"))) void integralsAtWide(const float* table, double scale, double frac, int count,
                                                     float* h)
{
    const __m256d scales = _mm256_set1_pd(scale);
    const __m256d fracs = _mm256_set1_pd(frac);
    for (int k = 0; k < count; k += 4)
        _mm_storeu_ps(
            h + k,
            integralsOfFour(table, _mm256_mul_pd(scales, _mm256_add_pd(fracs, _mm256_set_pd(k + 3.0, k + 2.0,
                                                                                            k + 1.0, k)))));
}

// u = scale * (fracs[n] + k) for n = 0..count-1 into h (up to three values past count are
// written, from as many fractions past count).
__attribute__((target("avx2"))) void integralsAcrossWide(const float* table, double scale,
                                                         const double* fracs, double k, int count, float* h)
{
    const __m256d scales = _mm256_set1_pd(scale);
    const __m256d tap = _mm256_set1_pd(k);
    for (int n = 0; n < count; n += 4)
        _mm_storeu_ps(
            h + n,
            integralsOfFour(table, _mm256_mul_pd(scales, _mm256_add_pd(_mm256_loadu_pd(fracs + n), tap))));
}

// The sums of four neighbouring samples side by side, each over its taps in their order: tap k's
// integrals of the four lie in a row at h + k * tapStride, and the newest history sample of lane j
// at newest + offsets[j] (0 to 3 on from the first lane's). The same operations per lane as the
// sum of one sample, so the same bits.
__attribute__((target("avx2"))) void sumFourWide(const float* h, size_t tapStride, const float* history,
                                                 int newest, const int* offsets, int lastTap, float* out)
{
    constexpr int mask = HeldSincState::historySize - 1;
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets));
    __m256d sums = _mm256_setzero_pd();
    __m128 previous = _mm_setzero_ps();
    for (int k = 0; k <= lastTap; ++k)
    {
        const __m128 hk = _mm_loadu_ps(h + static_cast<size_t>(k) * tapStride);
        // The first lane's sample at this tap; the others are up to three on from it.
        const int first = (newest - k) & mask;
        const __m128 x =
            first + 3 <= mask
                ? _mm_permutevar_ps(_mm_loadu_ps(history + first), lanes)
                : _mm_setr_ps(history[(first + offsets[0]) & mask], history[(first + offsets[1]) & mask],
                              history[(first + offsets[2]) & mask], history[(first + offsets[3]) & mask]);
        sums =
            _mm256_add_pd(sums, _mm256_mul_pd(_mm256_cvtps_pd(_mm_sub_ps(hk, previous)), _mm256_cvtps_pd(x)));
        previous = hk;
    }
    _mm_storeu_ps(out, _mm256_cvtpd_ps(sums));
}
const bool cpuHasWideVectors = widevectors::available();
#endif

#if defined(__SSE2__)
inline __m128 integralsOfTwo(const float* table, __m128d u)
{
    const __m128d zero = _mm_setzero_pd();
    const __m128d top = _mm_set1_pd(static_cast<double>(heldSincTableSize - 1));
    const __m128d highest = _mm_set1_pd(std::nextafter(static_cast<double>(heldSincTableSize - 1), 0.0));
    const __m128d clamped = _mm_min_pd(_mm_max_pd(u, zero), highest);
    const __m128i whole = _mm_cvttpd_epi32(clamped);
    const __m128 t = _mm_cvtpd_ps(_mm_sub_pd(clamped, _mm_cvtepi32_pd(whole)));
    const int i0 = _mm_cvtsi128_si32(whole);
    const int i1 = _mm_cvtsi128_si32(_mm_srli_si128(whole, 4));
    const __m128 a = _mm_setr_ps(table[i0], table[i1], 0.0f, 0.0f);
    const __m128 b = _mm_setr_ps(table[i0 + 1], table[i1 + 1], 0.0f, 0.0f);
    __m128 v = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
    // Lanes 0 and 1 of each double mask as float lanes.
    const auto narrow = [](__m128d mask)
    { return _mm_shuffle_ps(_mm_castpd_ps(mask), _mm_castpd_ps(mask), _MM_SHUFFLE(2, 0, 2, 0)); };
    v = _mm_andnot_ps(narrow(_mm_cmple_pd(u, zero)), v);
    const __m128 above = narrow(_mm_cmpge_pd(u, top));
    return _mm_or_ps(_mm_andnot_ps(above, v), _mm_and_ps(above, _mm_set1_ps(1.0f)));
}
#endif

// The integrals at u = scale * (frac + k) for k = 0..count-1, into h (one value past count may be
// written; up to three where the processor has the wide vectors).
void integralsAt(const float* table, double scale, double frac, int count, float* h)
{
#if OVRA_WIDE_VECTORS
    if (cpuHasWideVectors)
    {
        integralsAtWide(table, scale, frac, count, h);
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128d scales = _mm_set1_pd(scale);
    const __m128d fracs = _mm_set1_pd(frac);
    for (int k = 0; k < count; k += 2)
        _mm_storel_pi(reinterpret_cast<__m64*>(h + k),
                      integralsOfTwo(table, _mm_mul_pd(scales, _mm_add_pd(fracs, _mm_set_pd(k + 1.0, k)))));
#else
    for (int k = 0; k < count; ++k)
        h[k] = integralAt(table, scale * (frac + k));
#endif
}

// The integrals at u = scale * (fracs[n] + k) for n = 0..count-1, into h: one tap of a run of
// samples, whose table reads stay within one sample's span of the table (up to three values past
// count may be written, from as many fractions past count).
void integralsAcross(const float* table, double scale, const double* fracs, double k, int count, float* h)
{
#if OVRA_WIDE_VECTORS
    if (cpuHasWideVectors)
    {
        integralsAcrossWide(table, scale, fracs, k, count, h);
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128d scales = _mm_set1_pd(scale);
    const __m128d tap = _mm_set1_pd(k);
    for (int n = 0; n < count; n += 2)
        _mm_storel_pi(reinterpret_cast<__m64*>(h + n),
                      integralsOfTwo(table, _mm_mul_pd(scales, _mm_add_pd(_mm_loadu_pd(fracs + n), tap))));
#else
    for (int n = 0; n < count; ++n)
        h[n] = integralAt(table, scale * (fracs[n] + k));
#endif
}
} // namespace

void HeldSincIntegrals::prepare(int samples)
{
    capacity = std::max(0, samples);
    // Samples are worked out four at a time: the last tap's row may take three more.
    values.assign(capacity > 0 ? static_cast<size_t>(capacity) * mostPerSample + padding : 0, 0.0f);
    fractions.assign(capacity > 0 ? static_cast<size_t>(capacity) + padding : 0, 0.0);
    count = 0;
}

void HeldSincState::reset()
{
    fraction = 0.0;
    writeIndex = 0;
    nextInputTaken = false;
    history.fill(0.0f);
}

std::vector<float> buildHeldSincTable()
{
    std::vector<double> kernel(heldSincTableSize);
    for (int i = 0; i < heldSincTableSize; ++i)
    {
        const double x = (i - 32768) / stepsPerSample;
        const double r = x / kernelHalfWidth;
        const double v = kaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r));
        const double window = besselI0(v) / kaiserNormaliser;
        const double y = passband * x;
        kernel[static_cast<size_t>(i)] =
            std::abs(y) < 1e-12 ? window * passband
                                : window * passband * std::sin(std::numbers::pi * y) / (std::numbers::pi * y);
    }

    std::vector<double> integral(heldSincTableSize, 0.0);
    for (size_t i = 1; i < integral.size(); ++i)
        integral[i] = integral[i - 1] + (kernel[i - 1] + kernel[i]) * 0.5;

    std::vector<float> table(heldSincTableSize);
    const double total = integral.back();
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(integral[i] / total);
    return table;
}

int resampleHeldSinc(HeldSincState& state, const float* table, const float* input, int available,
                     float* output, int count, double ratio, HeldSincIntegrals* shared)
{
    if (count <= 0)
        return 0;

    constexpr int mask = HeldSincState::historySize - 1;
    const int taps = std::min(static_cast<int>(std::ceil(64.0 * ratio)), 126);
    const double scale = stepsPerSample / ratio;
    int next = state.nextInputTaken ? 1 : 0;
    int pos = 0;
    double frac = state.fraction;
    auto& history = state.history;

    // One output sample's way into the history: the input it reaches is written first.
    const auto takeInput = [&]
    {
        if (next <= pos)
        {
            for (int i = next; i <= pos; ++i)
            {
                const float newest = history[static_cast<size_t>(state.writeIndex)];
                state.writeIndex = (state.writeIndex + 1) & mask;
                history[static_cast<size_t>(state.writeIndex)] = i < available ? input[i] : newest;
            }
            next = pos + 1;
        }
    };
    const auto step = [&]
    {
        frac += ratio;
        const double whole = std::floor(frac);
        pos += static_cast<int>(whole);
        frac -= whole;
    };

    // Each output sample is a sum over the taps in their order, a chain of additions that cannot
    // be reordered without changing its rounding. Four samples are summed side by side, each in
    // its own order, when the input the later three take in (one sample each at most, below unit
    // ratio) cannot reach the oldest taps of the first.
    constexpr int lanes = 4;
    const bool sideBySide =
        ratio < 1.0 && frac >= 0.0 && frac < 1.0 && taps + 1 + (lanes - 1) < HeldSincState::historySize;
    std::array<std::array<float, mostIntegrals + 1>, lanes> integrals;

    // The integrals of sample n (lane j of its group): kept ones read back, or worked out. The
    // shared store, when it has the room, keeps them tap by tap for the next channel: all of the
    // call's samples' integrals at one tap, then at the next (their table reads then stay within
    // one sample's span of the table), tap k of sample n at k * capacity + n.
    const bool reuse = shared != nullptr && shared->count >= count &&
                       std::bit_cast<std::uint64_t>(shared->fraction) == std::bit_cast<std::uint64_t>(frac) &&
                       std::bit_cast<std::uint64_t>(shared->ratio) == std::bit_cast<std::uint64_t>(ratio);
    const bool keep = !reuse && shared != nullptr && shared->capacity >= count;
    if (reuse)
        ++shared->reuses;
    else if (keep)
    {
        shared->fraction = frac;
        shared->ratio = ratio;
        // The read position of every sample of the call, as the steps below move it.
        double* fracs = shared->fractions.data();
        double f = frac;
        for (int i = 0; i < count; ++i)
        {
            fracs[i] = f;
            f += ratio;
            f -= std::floor(f);
        }
        std::fill(fracs + count, fracs + count + HeldSincIntegrals::padding, 0.0);
        for (int k = 0; k <= taps + 1; ++k)
            integralsAcross(table, scale, fracs, k, count,
                            shared->values.data() +
                                static_cast<size_t>(k) * static_cast<size_t>(shared->capacity));
    }
    // How far apart a sample's integrals at neighbouring taps lie.
    const size_t tapStride = reuse || keep ? static_cast<size_t>(shared->capacity) : 1;
    const auto integralsOf = [&](int sample, int lane) -> const float*
    {
        if (reuse || keep)
            return shared->values.data() + sample;
        float* h = integrals[static_cast<size_t>(lane)].data();
        integralsAt(table, scale, frac, taps + 2, h);
        return h;
    };
    int n = 0;
    if (sideBySide)
    {
        for (; n + lanes <= count; n += lanes)
        {
            std::array<int, lanes> newest{};
            std::array<const float*, lanes> h{};
            for (int j = 0; j < lanes; ++j)
            {
                takeInput();
                newest[static_cast<size_t>(j)] = state.writeIndex;
                h[static_cast<size_t>(j)] = integralsOf(n + j, j);
                step();
            }
#if OVRA_WIDE_VECTORS
            // The four samples' integrals in a row (kept tap by tap) are summed in one go.
            if (cpuHasWideVectors && tapStride != 1)
            {
                std::array<int, lanes> offsets{};
                for (int j = 0; j < lanes; ++j)
                    offsets[static_cast<size_t>(j)] = (newest[static_cast<size_t>(j)] - newest[0]) & mask;
                sumFourWide(h[0], tapStride, history.data(), newest[0], offsets.data(), taps + 1, output + n);
                continue;
            }
#endif
            double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
            float previous0 = 0.0f, previous1 = 0.0f, previous2 = 0.0f, previous3 = 0.0f;
            for (int k = 0; k <= taps + 1; ++k)
            {
                const auto kk = static_cast<size_t>(k) * tapStride;
                const float h0 = h[0][kk], h1 = h[1][kk], h2 = h[2][kk], h3 = h[3][kk];
                sum0 += static_cast<double>(h0 - previous0) *
                        history[static_cast<size_t>((newest[0] - k) & mask)];
                sum1 += static_cast<double>(h1 - previous1) *
                        history[static_cast<size_t>((newest[1] - k) & mask)];
                sum2 += static_cast<double>(h2 - previous2) *
                        history[static_cast<size_t>((newest[2] - k) & mask)];
                sum3 += static_cast<double>(h3 - previous3) *
                        history[static_cast<size_t>((newest[3] - k) & mask)];
                previous0 = h0;
                previous1 = h1;
                previous2 = h2;
                previous3 = h3;
            }
            output[n] = static_cast<float>(sum0);
            output[n + 1] = static_cast<float>(sum1);
            output[n + 2] = static_cast<float>(sum2);
            output[n + 3] = static_cast<float>(sum3);
        }
    }

    for (; n < count; ++n)
    {
        takeInput();
        // The kernel's integral at every tap first, then the sum over the taps in their order.
        const float* h = integralsOf(n, 0);
        double sum = 0.0;
        float previous = 0.0f;
        for (int k = 0; k <= taps + 1; ++k)
        {
            const float hk = h[static_cast<size_t>(k) * tapStride];
            sum += static_cast<double>(hk - previous) *
                   history[static_cast<size_t>((state.writeIndex - k) & mask)];
            previous = hk;
        }
        output[n] = static_cast<float>(sum);
        step();
    }

    if (keep)
        shared->count = count;
    state.fraction = frac;
    state.nextInputTaken = next > pos;
    return pos;
}

bool isHeldSincAtRest(const HeldSincState& state)
{
    std::uint32_t bits = 0;
    for (const float v : state.history)
        bits |= std::bit_cast<std::uint32_t>(v);
    return bits == 0;
}

int advanceHeldSincAtRest(HeldSincState& state, int count, double ratio)
{
    if (count <= 0)
        return 0;

    // The loop of resampleHeldSinc with its history writes counted instead of made, and no sum:
    // the same steps in the same order, so the position ends bit for bit where it would.
    constexpr int mask = HeldSincState::historySize - 1;
    int next = state.nextInputTaken ? 1 : 0;
    int pos = 0;
    double frac = state.fraction;
    int writes = 0;
    const auto step = [&](auto floorOf)
    {
        for (int n = 0; n < count; ++n)
        {
            if (next <= pos)
            {
                writes += pos + 1 - next;
                next = pos + 1;
            }
            frac += ratio;
            const double whole = floorOf(frac);
            pos += static_cast<int>(whole);
            frac -= whole;
        }
    };
    if (ratio > 0.0 && ratio < 1.0 && frac >= 0.0 && frac < 1.0)
        // The position stays in [0, 1) and a step ends below 2: its floor is 0 or 1.
        step([](double x) { return x >= 1.0 ? 1.0 : 0.0; });
    else
        step([](double x) { return std::floor(x); });

    state.writeIndex = (state.writeIndex + (writes & mask)) & mask;
    state.fraction = frac;
    state.nextInputTaken = next > pos;
    return pos;
}

} // namespace ovra
