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
// The two neighbouring table values at each of four indices (which lie below the table's last
// value), and their linear interpolation at t: table[i] and table[i + 1] in one eight-byte read
// each. Plain loads, not a gather: this processor family runs gathers as slow microcode.
__attribute__((target("avx2"))) inline __m128 interpolateFour(const float* table, __m128i whole, __m128 t)
{
    const auto i01 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(whole));
    const auto i23 = static_cast<std::uint64_t>(_mm_extract_epi64(whole, 1));
    // (The two-float loads take pointers of the types that may alias anything.)
    const auto pairs = [table](std::uint64_t i, std::uint64_t j)
    {
        return _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table + i))),
                            reinterpret_cast<const __m64*>(table + j));
    };
    const __m128 pairs01 = pairs(i01 & 0xffffffffu, i01 >> 32);
    const __m128 pairs23 = pairs(i23 & 0xffffffffu, i23 >> 32);
    const __m128 a = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 b = _mm_shuffle_ps(pairs01, pairs23, _MM_SHUFFLE(3, 1, 3, 1));
    return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t));
}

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
    __m128 v = interpolateFour(table, whole, t);
    // Each double mask as a float mask.
    const __m256 below =
        _mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_cmp_pd(u, zero, _CMP_LE_OS)), evensFirst);
    const __m256 above =
        _mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_cmp_pd(u, top, _CMP_GE_OS)), evensFirst);
    v = _mm_andnot_ps(_mm256_castps256_ps128(below), v);
    const __m128 aboveLow = _mm256_castps256_ps128(above);
    return _mm_or_ps(_mm_andnot_ps(aboveLow, v), _mm_and_ps(aboveLow, _mm_set1_ps(1.0f)));
}

// The same for four u known to lie inside the table (0 < u < its last index): the clamps and the
// masks would leave every lane as it is.
__attribute__((target("avx2"))) inline __m128 integralsOfFourInside(const float* table, __m256d u)
{
    // u less its whole part, as the clamped form works it out (the whole part back as a double).
    const __m256d fraction = _mm256_sub_pd(u, _mm256_round_pd(u, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
    return interpolateFour(table, _mm256_cvttpd_epi32(u), _mm256_cvtpd_ps(fraction));
}

// The cache lines of the table that a tap's samples read (u from scale * k to scale * (k + 1)),
// as far as the table goes. A block's taps read nearly all of the table, which the rest of the
// program pushes out of the cache between blocks: the lines of the next tap are fetched while
// those of one tap are read.
struct TableWindow
{
    const float* first = nullptr;
    int lines = 0;
};

constexpr int floatsPerLine = 16;

TableWindow tableWindowOf(const float* table, double scale, double k)
{
    const double at = scale * k;
    if (!(at >= 0.0 && at < static_cast<double>(heldSincTableSize)))
        return {};
    const int from = static_cast<int>(at);
    const double wanted = scale / floatsPerLine + 2.0;
    const int left = (heldSincTableSize - from + floatsPerLine - 1) / floatsPerLine;
    return {table + from, wanted < left ? static_cast<int>(wanted) : left};
}

// (The window by value: GCC 12 drops the prefetch of a window passed by reference.)
inline void prefetchLine(TableWindow window, int line)
{
    if (line < window.lines)
        _mm_prefetch(reinterpret_cast<const char*>(window.first + line * floatsPerLine), _MM_HINT_T0);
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
// written, from as many fractions past count); `inside` when every such u lies inside the table.
__attribute__((target("avx2"))) void integralsAcrossWide(const float* table, double scale,
                                                         const double* fracs, double k, int count,
                                                         bool inside, float* h)
{
    const __m256d scales = _mm256_set1_pd(scale);
    const __m256d tap = _mm256_set1_pd(k);
    // A line of the next tap's table window for every four samples.
    const TableWindow next = tableWindowOf(table, scale, k + 1.0);
    if (inside)
        for (int n = 0; n < count; n += 4)
        {
            prefetchLine(next, n / 4);
            _mm_storeu_ps(h + n,
                          integralsOfFourInside(
                              table, _mm256_mul_pd(scales, _mm256_add_pd(_mm256_loadu_pd(fracs + n), tap))));
        }
    else
        for (int n = 0; n < count; n += 4)
        {
            prefetchLine(next, n / 4);
            _mm_storeu_ps(h + n,
                          integralsOfFour(
                              table, _mm256_mul_pd(scales, _mm256_add_pd(_mm256_loadu_pd(fracs + n), tap))));
        }
}

// The sums of neighbouring samples side by side (four or eight), each over its taps in their
// order: tap k's integrals of the samples lie in a row at h + k * tapStride, and the newest
// history sample of lane j at newest + offsets[j] (0 to lanes - 1 on from the first lane's). The
// same operations per lane as the sum of one sample, so the same bits.
//
// The lanes' samples at a tap lie within `lanes` places of the ring from the first lane's: one
// load, put in lane order, except at the taps where they run past the ring's end. The taps run in
// stretches of the one kind and the other, so no tap decides which load it takes.
template <int Lanes, class Direct, class Wrapping>
__attribute__((target("avx2"))) inline void forEachTapInStretches(int newest, int lastTap, Direct direct,
                                                                  Wrapping wrapping)
{
    constexpr int mask = HeldSincState::historySize - 1;
    constexpr int lastDirect = mask - (Lanes - 1); // the last first place whose lanes do not wrap
    int k = 0;
    while (k <= lastTap)
    {
        const int first = (newest - k) & mask;
        if (first <= lastDirect)
        {
            // The first place falls to 0, then wraps to the ring's end.
            const int stop = std::min(lastTap + 1, k + first + 1);
            for (; k < stop; ++k)
                direct(k, (newest - k) & mask);
        }
        else
        {
            const int stop = std::min(lastTap + 1, k + first - lastDirect);
            for (; k < stop; ++k)
                wrapping(k, (newest - k) & mask);
        }
    }
}

__attribute__((target("avx2"))) inline void addTapOfFour(const float* hk, __m128 x, __m128& previous,
                                                         __m256d& sums)
{
    const __m128 h = _mm_loadu_ps(hk);
    sums = _mm256_add_pd(sums, _mm256_mul_pd(_mm256_cvtps_pd(_mm_sub_ps(h, previous)), _mm256_cvtps_pd(x)));
    previous = h;
}

__attribute__((target("avx2"))) inline void addTapOfEight(const float* hk, __m256 x, __m256& previous,
                                                          __m256d& low, __m256d& high)
{
    const __m256 h = _mm256_loadu_ps(hk);
    const __m256 weights = _mm256_sub_ps(h, previous);
    low = _mm256_add_pd(low, _mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(weights)),
                                           _mm256_cvtps_pd(_mm256_castps256_ps128(x))));
    high = _mm256_add_pd(high, _mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(weights, 1)),
                                             _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1))));
    previous = h;
}

__attribute__((target("avx2"))) void sumFourWide(const float* h, size_t tapStride, const float* history,
                                                 int newest, const int* offsets, int lastTap, float* out)
{
    constexpr int mask = HeldSincState::historySize - 1;
    const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets));
    // Where the lanes run past the ring's end, they take from its last four samples and its first
    // four: lane j's sample lies (first + offsets[j]) - (mask - 3) places into the two.
    const __m128 ringEnd = _mm_loadu_ps(history + mask - 3);
    const __m128 ringStart = _mm_loadu_ps(history);
    __m256d sums = _mm256_setzero_pd();
    __m128 previous = _mm_setzero_ps();
    forEachTapInStretches<4>(
        newest, lastTap,
        [&](int k, int first) __attribute__((target("avx2"))) {
            addTapOfFour(h + static_cast<size_t>(k) * tapStride,
                         _mm_permutevar_ps(_mm_loadu_ps(history + first), lanes), previous, sums);
        },
        [&](int k, int first) __attribute__((target("avx2"))) {
            const __m128i into = _mm_add_epi32(_mm_set1_epi32(first - (mask - 3)), lanes);
            const __m128 past = _mm_castsi128_ps(_mm_cmpgt_epi32(into, _mm_set1_epi32(3)));
            addTapOfFour(
                h + static_cast<size_t>(k) * tapStride,
                _mm_blendv_ps(_mm_permutevar_ps(ringEnd, into), _mm_permutevar_ps(ringStart, into), past),
                previous, sums);
        });
    _mm_storeu_ps(out, _mm256_cvtpd_ps(sums));
}

// Eight samples in two chains of additions, which run side by side.
__attribute__((target("avx2"))) void sumEightWide(const float* h, size_t tapStride, const float* history,
                                                  int newest, const int* offsets, int lastTap, float* out)
{
    constexpr int mask = HeldSincState::historySize - 1;
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets));
    const __m256 ringEnd = _mm256_loadu_ps(history + mask - 7);
    const __m256 ringStart = _mm256_loadu_ps(history);
    __m256d low = _mm256_setzero_pd(), high = _mm256_setzero_pd();
    __m256 previous = _mm256_setzero_ps();
    forEachTapInStretches<8>(
        newest, lastTap,
        [&](int k, int first) __attribute__((target("avx2"))) {
            addTapOfEight(h + static_cast<size_t>(k) * tapStride,
                          _mm256_permutevar8x32_ps(_mm256_loadu_ps(history + first), lanes), previous, low,
                          high);
        },
        [&](int k, int first) __attribute__((target("avx2"))) {
            const __m256i into = _mm256_add_epi32(_mm256_set1_epi32(first - (mask - 7)), lanes);
            const __m256 past = _mm256_castsi256_ps(_mm256_cmpgt_epi32(into, _mm256_set1_epi32(7)));
            addTapOfEight(h + static_cast<size_t>(k) * tapStride,
                          _mm256_blendv_ps(_mm256_permutevar8x32_ps(ringEnd, into),
                                           _mm256_permutevar8x32_ps(ringStart, into), past),
                          previous, low, high);
        });
    _mm_storeu_ps(out, _mm256_cvtpd_ps(low));
    _mm_storeu_ps(out + 4, _mm256_cvtpd_ps(high));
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
void integralsAt(const float* table, double scale, double frac, int count, bool wide, float* h)
{
#if OVRA_WIDE_VECTORS
    if (wide)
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
void integralsAcross(const float* table, double scale, const double* fracs, double k, int count, bool inside,
                     bool wide, float* h)
{
#if OVRA_WIDE_VECTORS
    if (wide)
    {
        integralsAcrossWide(table, scale, fracs, k, count, inside, h);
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
    static_cast<void>(inside);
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
    positions.assign(capacity > 0 ? static_cast<size_t>(capacity) + 1 : 0, 0);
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

namespace
{
// Each output sample is a sum over the taps in their order, a chain of additions that cannot be
// reordered without changing its rounding. Four (eight) samples are summed side by side, each in
// its own order, when the input the later ones take in (one sample each at most, below unit
// ratio) cannot reach the oldest taps of the first.
constexpr int heldSincLanes = 4;
constexpr int heldSincMostLanes = 8;

// Works out the integrals of every sample of a call into the shared store, tap by tap for the
// next channel: all of the call's samples' integrals at one tap, then at the next (their table
// reads then stay within one sample's span of the table), tap k of sample n at
// k * capacity + n. With them, the read position of every sample and the input each reaches.
void keepHeldSincIntegrals(HeldSincIntegrals& shared, const float* table, double frac, double ratio,
                           double scale, int taps, int count, bool wide)
{
    shared.fraction = frac;
    shared.ratio = ratio;
    // The read position of every sample of the call, as the steps move it, and the input each
    // reaches.
    double* fracs = shared.fractions.data();
    int* positions = shared.positions.data();
    double f = frac;
    int reached = 0;
    const auto walk = [&](auto floorOf)
    {
        for (int i = 0; i < count; ++i)
        {
            fracs[i] = f;
            positions[i] = reached;
            f += ratio;
            const double whole = floorOf(f);
            reached += static_cast<int>(whole);
            f -= whole;
        }
    };
    // Bounds of the read positions the taps are worked out from (the padding's included).
    // u = scale * (f + k) rounds up or down but never past the u of a larger f, so a tap whose
    // u lies inside the table at both reads it inside at every sample.
    double lowest = 0.0, highest = 1.0;
    bool ordered = scale > 0.0;
    if (ratio > 0.0 && ratio < 1.0 && frac >= 0.0 && frac < 1.0)
        // The position stays in [0, 1) and a step ends below 2: its floor is 0 or 1.
        walk([](double x) { return x >= 1.0 ? 1.0 : 0.0; });
    else
    {
        walk([](double x) { return std::floor(x); });
        highest = 0.0;
        for (int i = 0; i < count; ++i)
        {
            ordered = ordered && !std::isnan(fracs[i]);
            lowest = std::min(lowest, fracs[i]);
            highest = std::max(highest, fracs[i]);
        }
    }
    positions[count] = reached;
    shared.endFraction = f;
    std::fill(fracs + count, fracs + count + HeldSincIntegrals::padding, 0.0);
    for (int k = 0; k <= taps + 1; ++k)
    {
        const double tap = k;
        const bool inside = ordered && scale * (lowest + tap) > 0.0 &&
                            scale * (highest + tap) < static_cast<double>(heldSincTableSize - 1);
        integralsAcross(table, scale, fracs, tap, count, inside, wide,
                        shared.values.data() + static_cast<size_t>(k) * static_cast<size_t>(shared.capacity));
    }
}

// One call's walk through its input: the history the taps read, the read position, and each
// sample's integrals (read back from the shared store or worked out here).
struct HeldSincWalk
{
    static constexpr int mask = HeldSincState::historySize - 1;

    HeldSincState& state;
    const float* table;
    const float* input;
    int available;
    double ratio;
    int taps;
    double scale;
    bool wide;
    int next;
    double frac;
    int pos = 0;
    // Kept integrals come with the input every sample reaches: the steps are not taken again.
    HeldSincIntegrals* shared = nullptr;
    bool stored = false;
    const int* positions = nullptr;
    // How far apart a sample's integrals at neighbouring taps lie.
    size_t tapStride = 1;
    std::array<std::array<float, mostIntegrals + 1>, heldSincLanes> integrals;

    HeldSincWalk(HeldSincState& walked, const float* kernelTable, const float* samples, int samplesAvailable,
                 double stepRatio, int tapCount, double tableScale, bool wideVectors) noexcept
        : state(walked)
        , table(kernelTable)
        , input(samples)
        , available(samplesAvailable)
        , ratio(stepRatio)
        , taps(tapCount)
        , scale(tableScale)
        , wide(wideVectors)
        , next(walked.nextInputTaken ? 1 : 0)
        , frac(walked.fraction)
    {
    }

    // One output sample's way into the history: the input it reaches is written first.
    void takeInput() noexcept
    {
        auto& history = state.history;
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
    }

    void step() noexcept
    {
        frac += ratio;
        const double whole = std::floor(frac);
        pos += static_cast<int>(whole);
        frac -= whole;
    }

    void advance(int sample) noexcept
    {
        if (stored)
            pos = positions[sample + 1];
        else
            step();
    }

    // The integrals of sample n (lane j of its group): kept ones read back, or worked out.
    const float* integralsOf(int sample, int lane) noexcept
    {
        if (stored)
            return shared->values.data() + sample;
        float* h = integrals[static_cast<size_t>(lane)].data();
        integralsAt(table, scale, frac, taps + 2, wide, h);
        return h;
    }

#if OVRA_WIDE_VECTORS
    // The samples' integrals in a row (kept tap by tap) are summed eight, then four, in one go.
    int sumWide(float* output, int count) noexcept
    {
        const auto takeLanes = [&](int first, int* offsets, int many)
        {
            int newest = 0;
            for (int j = 0; j < many; ++j)
            {
                takeInput();
                if (j == 0)
                    newest = state.writeIndex;
                offsets[j] = (state.writeIndex - newest) & mask;
                advance(first + j);
            }
            return newest;
        };
        std::array<int, heldSincMostLanes> offsets{};
        int n = 0;
        for (; n + heldSincMostLanes <= count; n += heldSincMostLanes)
        {
            const int newest = takeLanes(n, offsets.data(), heldSincMostLanes);
            sumEightWide(shared->values.data() + n, tapStride, state.history.data(), newest, offsets.data(),
                         taps + 1, output + n);
        }
        if (n + heldSincLanes <= count)
        {
            const int newest = takeLanes(n, offsets.data(), heldSincLanes);
            sumFourWide(shared->values.data() + n, tapStride, state.history.data(), newest, offsets.data(),
                        taps + 1, output + n);
            n += heldSincLanes;
        }
        return n;
    }
#endif

    // Four samples from n summed side by side, each over the taps in their order.
    void sumFour(float* output, int n) noexcept
    {
        const auto& history = state.history;
        std::array<int, heldSincLanes> newest{};
        std::array<const float*, heldSincLanes> h{};
        for (int j = 0; j < heldSincLanes; ++j)
        {
            takeInput();
            newest[static_cast<size_t>(j)] = state.writeIndex;
            h[static_cast<size_t>(j)] = integralsOf(n + j, j);
            advance(n + j);
        }
        double sum0 = 0.0, sum1 = 0.0, sum2 = 0.0, sum3 = 0.0;
        float previous0 = 0.0f, previous1 = 0.0f, previous2 = 0.0f, previous3 = 0.0f;
        for (int k = 0; k <= taps + 1; ++k)
        {
            const auto kk = static_cast<size_t>(k) * tapStride;
            const float h0 = h[0][kk], h1 = h[1][kk], h2 = h[2][kk], h3 = h[3][kk];
            sum0 +=
                static_cast<double>(h0 - previous0) * history[static_cast<size_t>((newest[0] - k) & mask)];
            sum1 +=
                static_cast<double>(h1 - previous1) * history[static_cast<size_t>((newest[1] - k) & mask)];
            sum2 +=
                static_cast<double>(h2 - previous2) * history[static_cast<size_t>((newest[2] - k) & mask)];
            sum3 +=
                static_cast<double>(h3 - previous3) * history[static_cast<size_t>((newest[3] - k) & mask)];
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

    // Sample n alone: the kernel's integral at every tap first, then the sum over the taps in
    // their order.
    void sumOne(float* output, int n) noexcept
    {
        const auto& history = state.history;
        takeInput();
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
        advance(n);
    }
};
} // namespace

int resampleHeldSinc(HeldSincState& state, const float* table, const float* input, int available,
                     float* output, int count, double ratio, HeldSincIntegrals* shared,
                     HeldSincVectors vectors)
{
    if (count <= 0)
        return 0;

#if OVRA_WIDE_VECTORS
    const bool wide = cpuHasWideVectors && vectors == HeldSincVectors::widest;
#else
    constexpr bool wide = false;
    static_cast<void>(vectors);
#endif

    const int taps = std::min(static_cast<int>(std::ceil(64.0 * ratio)), 126);
    const double scale = stepsPerSample / ratio;
    HeldSincWalk walk(state, table, input, available, ratio, taps, scale, wide);
    const double frac = walk.frac;
    const bool sideBySide = ratio < 1.0 && frac >= 0.0 && frac < 1.0 &&
                            taps + 1 + (heldSincMostLanes - 1) < HeldSincState::historySize;

    // The integrals of the call's samples, kept in the shared store when it has the room, or
    // read back when it holds this call's already.
    const bool reuse = shared != nullptr && shared->count >= count &&
                       std::bit_cast<std::uint64_t>(shared->fraction) == std::bit_cast<std::uint64_t>(frac) &&
                       std::bit_cast<std::uint64_t>(shared->ratio) == std::bit_cast<std::uint64_t>(ratio);
    const bool keep = !reuse && shared != nullptr && shared->capacity >= count;
    if (reuse)
        ++shared->reuses;
    else if (keep)
        keepHeldSincIntegrals(*shared, table, frac, ratio, scale, taps, count, wide);
    walk.stored = reuse || keep;
    if (walk.stored)
    {
        walk.shared = shared;
        walk.positions = shared->positions.data();
        walk.tapStride = static_cast<size_t>(shared->capacity);
    }

    int n = 0;
    if (sideBySide)
    {
#if OVRA_WIDE_VECTORS
        if (wide && walk.stored)
            n = walk.sumWide(output, count);
#endif
        for (; n + heldSincLanes <= count; n += heldSincLanes)
            walk.sumFour(output, n);
    }
    for (; n < count; ++n)
        walk.sumOne(output, n);

    if (keep)
        shared->count = count;
    if (walk.stored)
        // The read position after the last sample: the next sample's, or where the steps ended.
        walk.frac =
            count < shared->count ? shared->fractions[static_cast<size_t>(count)] : shared->endFraction;
    state.fraction = walk.frac;
    state.nextInputTaken = walk.next > walk.pos;
    return walk.pos;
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
