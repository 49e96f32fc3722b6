#include "engine/SincReadKernel.h"
#include "dsp/VectorIntrinsics.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ovra
{
namespace
{
constexpr double piSquaredOverThree = std::numbers::pi * std::numbers::pi / 3.0;

// Below this |x| the angle-addition form of sin(pi x) loses relative precision; the Taylor
// series of sinc(x) sinc(x / 3) is exact to double precision there.
constexpr double seriesLimit = 1.0e-3;

// Two-lane vectors: plain SSE2 on x86-64, generic code elsewhere. Lanes are summed in a
// fixed order, so results are the same on every run.
using Double2 = double __attribute__((vector_size(16)));
using Mask2 = long long __attribute__((vector_size(16)));
using Float2 = float __attribute__((vector_size(8)));

inline Double2 load2(const double* p) noexcept
{
    Double2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store2(double* p, Double2 v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}

// Four floats as two pairs of doubles (exact).
inline void loadFloat4(const float* p, Double2& low, Double2& high) noexcept
{
#if defined(__SSE2__)
    // One load and two conversions; the generic form compiles to a conversion per float.
    const __m128 v = _mm_loadu_ps(p);
    low = reinterpret_cast<Double2>(_mm_cvtps_pd(v));
    high = reinterpret_cast<Double2>(_mm_cvtps_pd(_mm_movehl_ps(v, v)));
#else
    Float2 a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 2, sizeof b);
    low = __builtin_convertvector(a, Double2);
    high = __builtin_convertvector(b, Double2);
#endif
}

// ceil and floor for |x| well inside the 64-bit integer range: truncate, then step by one
// where truncation went the wrong way.
inline double wholeAtOrAbove(double x) noexcept
{
    const auto truncated = static_cast<double>(static_cast<long long>(x));
    return truncated < x ? truncated + 1.0 : truncated;
}

inline double wholeAtOrBelow(double x) noexcept
{
    const auto truncated = static_cast<double>(static_cast<long long>(x));
    return truncated > x ? truncated - 1.0 : truncated;
}

#if OVRA_WIDE_VECTORS
// Processors with four-lane double vectors take the weighted sums four taps at a time. Lane
// k of the wide sum holds exactly what lane k of the two two-lane sums holds, and the lanes
// are added up in the same order, so both paths give the same bits.
const bool cpuHasWideVectors = widevectors::available();
std::atomic<bool> wideVectorsOn{cpuHasWideVectors};

__attribute__((target("avx2"))) double finishWide(__m256d sum) noexcept
{
    const __m128d pairs = _mm_add_pd(_mm256_castpd256_pd128(sum), _mm256_extractf128_pd(sum, 1));
    return _mm_cvtsd_f64(pairs) + _mm_cvtsd_f64(_mm_unpackhi_pd(pairs, pairs));
}

__attribute__((target("avx2"))) void weightedSumsWide(const double* w, const float* l, const float* r,
                                                      int padded, double& sumLeft, double& sumRight) noexcept
{
    __m256d left = _mm256_setzero_pd();
    __m256d right = _mm256_setzero_pd();
    for (int k = 0; k < padded; k += 4)
    {
        const __m256d weights = _mm256_loadu_pd(w + k);
        left = _mm256_add_pd(left, _mm256_mul_pd(weights, _mm256_cvtps_pd(_mm_loadu_ps(l + k))));
        if (r != nullptr)
            right = _mm256_add_pd(right, _mm256_mul_pd(weights, _mm256_cvtps_pd(_mm_loadu_ps(r + k))));
    }
    sumLeft = finishWide(left);
    sumRight = finishWide(right);
}

// The sum of w[0 .. padded) in the order of the two-lane sum: lanes 0 and 1 hold the two
// running sums of taps 4j and 4j + 1, lanes 2 and 3 those of taps 4j + 2 and 4j + 3.
__attribute__((target("avx2"))) double weightTotalWide(const double* w, int padded) noexcept
{
    __m256d sum = _mm256_setzero_pd();
    for (int k = 0; k < padded; k += 4)
        sum = _mm256_add_pd(sum, _mm256_loadu_pd(w + k));
    return finishWide(sum);
}

// Eight taps per step of the fill, two four-tap groups at once: the first vector holds the
// first two taps of both groups, the second the last two (the tables are kept in that
// order), so one four-lane division serves both groups exactly as two two-lane divisions
// would. Writes weights[0 .. (count + 7) & ~7).
// tables: the tap index, cos and sin of pi k s, cos and sin of pi k s / 3, each
// SincReadKernel::wideTaps long, one after the other.
__attribute__((target("avx2"))) void fillWeightsWide(const double* tables, double d0, int count,
                                                     const double* sines, double denominatorScale,
                                                     double* weights) noexcept
{
    constexpr int n = SincReadKernel::wideTaps;
    const double* tapIndex = tables;
    const double* cos1 = tables + n;
    const double* sin1 = tables + 2 * n;
    const double* cos3 = tables + 3 * n;
    const double* sin3 = tables + 4 * n;
    const __m256d sa = _mm256_set1_pd(sines[0]);
    const __m256d ca = _mm256_set1_pd(sines[1]);
    const __m256d sa3 = _mm256_set1_pd(sines[2]);
    const __m256d ca3 = _mm256_set1_pd(sines[3]);
    const __m256d firstDistance = _mm256_set1_pd(d0);
    const __m256d scale = _mm256_set1_pd(denominatorScale);
    const __m256d smallest = _mm256_set1_pd(1.0e-200);
    const __m256d one = _mm256_set1_pd(1.0);
    const int blocks = (count + 7) & ~7;
    for (int k = 0; k < blocks; k += 8)
    {
        const __m256d distanceX = _mm256_add_pd(firstDistance, _mm256_load_pd(tapIndex + k));
        const __m256d distanceY = _mm256_add_pd(firstDistance, _mm256_load_pd(tapIndex + k + 4));
        const __m256d numeratorX =
            _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(sa, _mm256_load_pd(cos1 + k)),
                                        _mm256_mul_pd(ca, _mm256_load_pd(sin1 + k))),
                          _mm256_add_pd(_mm256_mul_pd(sa3, _mm256_load_pd(cos3 + k)),
                                        _mm256_mul_pd(ca3, _mm256_load_pd(sin3 + k))));
        const __m256d numeratorY =
            _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(sa, _mm256_load_pd(cos1 + k + 4)),
                                        _mm256_mul_pd(ca, _mm256_load_pd(sin1 + k + 4))),
                          _mm256_add_pd(_mm256_mul_pd(sa3, _mm256_load_pd(cos3 + k + 4)),
                                        _mm256_mul_pd(ca3, _mm256_load_pd(sin3 + k + 4))));
        const __m256d denominatorX =
            _mm256_max_pd(_mm256_mul_pd(_mm256_mul_pd(distanceX, distanceX), scale), smallest);
        const __m256d denominatorY =
            _mm256_max_pd(_mm256_mul_pd(_mm256_mul_pd(distanceY, distanceY), scale), smallest);
        const __m256d inverse = _mm256_div_pd(one, _mm256_mul_pd(denominatorX, denominatorY));
        const __m256d weightX = _mm256_mul_pd(numeratorX, _mm256_mul_pd(denominatorY, inverse));
        const __m256d weightY = _mm256_mul_pd(numeratorY, _mm256_mul_pd(denominatorX, inverse));
        _mm256_storeu_pd(weights + k, _mm256_permute2f128_pd(weightX, weightY, 0x20));
        _mm256_storeu_pd(weights + k + 4, _mm256_permute2f128_pd(weightX, weightY, 0x31));
    }
}

// The totals of two kernels' weights, each exactly as weightTotalWide adds it; the two
// chains of additions run side by side.
__attribute__((target("avx2"))) void weightTotalsWide(const double* wa, int paddedA, const double* wb, int paddedB,
                                                      double& totalA, double& totalB) noexcept
{
    __m256d sumA = _mm256_setzero_pd();
    __m256d sumB = _mm256_setzero_pd();
    const int common = std::min(paddedA, paddedB);
    int k = 0;
    for (; k < common; k += 4)
    {
        sumA = _mm256_add_pd(sumA, _mm256_loadu_pd(wa + k));
        sumB = _mm256_add_pd(sumB, _mm256_loadu_pd(wb + k));
    }
    for (int a = k; a < paddedA; a += 4)
        sumA = _mm256_add_pd(sumA, _mm256_loadu_pd(wa + a));
    for (int b = k; b < paddedB; b += 4)
        sumB = _mm256_add_pd(sumB, _mm256_loadu_pd(wb + b));
    totalA = finishWide(sumA);
    totalB = finishWide(sumB);
}

// The weighted sums of two reads, each exactly as weightedSumsWide forms it, side by side.
// r may be null (a mono sound): then only the left sums are formed.
__attribute__((target("avx2"))) void weightedSumsWidePair(const double* wa, const float* la, const float* ra,
                                                          int paddedA, const double* wb, const float* lb,
                                                          const float* rb, int paddedB, double* sums) noexcept
{
    __m256d leftA = _mm256_setzero_pd();
    __m256d rightA = _mm256_setzero_pd();
    __m256d leftB = _mm256_setzero_pd();
    __m256d rightB = _mm256_setzero_pd();
    const int common = std::min(paddedA, paddedB);
    int k = 0;
    if (ra != nullptr)
        for (; k < common; k += 4)
        {
            const __m256d weightsA = _mm256_loadu_pd(wa + k);
            const __m256d weightsB = _mm256_loadu_pd(wb + k);
            leftA = _mm256_add_pd(leftA, _mm256_mul_pd(weightsA, _mm256_cvtps_pd(_mm_loadu_ps(la + k))));
            leftB = _mm256_add_pd(leftB, _mm256_mul_pd(weightsB, _mm256_cvtps_pd(_mm_loadu_ps(lb + k))));
            rightA = _mm256_add_pd(rightA, _mm256_mul_pd(weightsA, _mm256_cvtps_pd(_mm_loadu_ps(ra + k))));
            rightB = _mm256_add_pd(rightB, _mm256_mul_pd(weightsB, _mm256_cvtps_pd(_mm_loadu_ps(rb + k))));
        }
    else
        for (; k < common; k += 4)
        {
            leftA = _mm256_add_pd(leftA, _mm256_mul_pd(_mm256_loadu_pd(wa + k), _mm256_cvtps_pd(_mm_loadu_ps(la + k))));
            leftB = _mm256_add_pd(leftB, _mm256_mul_pd(_mm256_loadu_pd(wb + k), _mm256_cvtps_pd(_mm_loadu_ps(lb + k))));
        }
    for (int a = k; a < paddedA; a += 4)
    {
        const __m256d weights = _mm256_loadu_pd(wa + a);
        leftA = _mm256_add_pd(leftA, _mm256_mul_pd(weights, _mm256_cvtps_pd(_mm_loadu_ps(la + a))));
        if (ra != nullptr)
            rightA = _mm256_add_pd(rightA, _mm256_mul_pd(weights, _mm256_cvtps_pd(_mm_loadu_ps(ra + a))));
    }
    for (int b = k; b < paddedB; b += 4)
    {
        const __m256d weights = _mm256_loadu_pd(wb + b);
        leftB = _mm256_add_pd(leftB, _mm256_mul_pd(weights, _mm256_cvtps_pd(_mm_loadu_ps(lb + b))));
        if (rb != nullptr)
            rightB = _mm256_add_pd(rightB, _mm256_mul_pd(weights, _mm256_cvtps_pd(_mm_loadu_ps(rb + b))));
    }
    sums[0] = finishWide(leftA);
    sums[1] = finishWide(rightA);
    sums[2] = finishWide(leftB);
    sums[3] = finishWide(rightB);
}

// sinCosPair for two pairs of angles at once, lane by lane the same operations:
// angles {a0, b0, a1, b1} give sines {sin a0, cos a0, sin b0, cos b0, sin a1, ...}.
__attribute__((target("avx2"))) void sinCosTwoPairs(const double* angles, double* sines) noexcept
{
    constexpr double twoOverPi = 0.63661977236758134308;
    constexpr double halfPiHigh = 1.57079632679489655800e+00;
    constexpr double halfPiLow = 6.12323399573676603587e-17;
    constexpr double roundingShift = 6755399441055744.0;

    const __m256d angle = _mm256_loadu_pd(angles);
    const __m256d quarters = _mm256_sub_pd(
        _mm256_add_pd(_mm256_mul_pd(angle, _mm256_set1_pd(twoOverPi)), _mm256_set1_pd(roundingShift)), _mm256_set1_pd(roundingShift));
    const __m256d r = _mm256_sub_pd(_mm256_sub_pd(angle, _mm256_mul_pd(quarters, _mm256_set1_pd(halfPiHigh))),
                                    _mm256_mul_pd(quarters, _mm256_set1_pd(halfPiLow)));
    const __m256d z = _mm256_mul_pd(r, r);

    __m256d sinPoly = _mm256_set1_pd(1.0 / 355687428096000.0);
    sinPoly = _mm256_sub_pd(_mm256_mul_pd(sinPoly, z), _mm256_set1_pd(1.0 / 1307674368000.0));
    sinPoly = _mm256_add_pd(_mm256_mul_pd(sinPoly, z), _mm256_set1_pd(1.0 / 6227020800.0));
    sinPoly = _mm256_sub_pd(_mm256_mul_pd(sinPoly, z), _mm256_set1_pd(1.0 / 39916800.0));
    sinPoly = _mm256_add_pd(_mm256_mul_pd(sinPoly, z), _mm256_set1_pd(1.0 / 362880.0));
    sinPoly = _mm256_sub_pd(_mm256_mul_pd(sinPoly, z), _mm256_set1_pd(1.0 / 5040.0));
    sinPoly = _mm256_add_pd(_mm256_mul_pd(sinPoly, z), _mm256_set1_pd(1.0 / 120.0));
    sinPoly = _mm256_sub_pd(_mm256_mul_pd(sinPoly, z), _mm256_set1_pd(1.0 / 6.0));
    const __m256d sinR = _mm256_add_pd(r, _mm256_mul_pd(_mm256_mul_pd(r, z), sinPoly));

    __m256d cosPoly = _mm256_set1_pd(-1.0 / 6402373705728000.0);
    cosPoly = _mm256_add_pd(_mm256_mul_pd(cosPoly, z), _mm256_set1_pd(1.0 / 20922789888000.0));
    cosPoly = _mm256_sub_pd(_mm256_mul_pd(cosPoly, z), _mm256_set1_pd(1.0 / 87178291200.0));
    cosPoly = _mm256_add_pd(_mm256_mul_pd(cosPoly, z), _mm256_set1_pd(1.0 / 479001600.0));
    cosPoly = _mm256_sub_pd(_mm256_mul_pd(cosPoly, z), _mm256_set1_pd(1.0 / 3628800.0));
    cosPoly = _mm256_add_pd(_mm256_mul_pd(cosPoly, z), _mm256_set1_pd(1.0 / 40320.0));
    cosPoly = _mm256_sub_pd(_mm256_mul_pd(cosPoly, z), _mm256_set1_pd(1.0 / 720.0));
    cosPoly = _mm256_add_pd(_mm256_mul_pd(cosPoly, z), _mm256_set1_pd(1.0 / 24.0));
    const __m256d cosR = _mm256_add_pd(_mm256_sub_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(z, _mm256_set1_pd(0.5))),
                                       _mm256_mul_pd(_mm256_mul_pd(z, z), cosPoly));

    // sin(r + q pi / 2) is s, c, -s, -c for q = 0..3 and cos(r + q pi / 2) = sin(r + (q + 1) pi / 2):
    // an odd quadrant swaps sine and cosine, and the sign flips where bit 1 of q (for the
    // sine) or of q + 1 (for the cosine) is set. A sign flip is exact, as the negation is.
    const __m128i quadrant = _mm256_cvttpd_epi32(quarters);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i two = _mm_set1_epi32(2);
    const __m256d odd =
        _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(_mm_and_si128(quadrant, one), one)));
    const __m256d sineSign = _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm_and_si128(quadrant, two)), 62));
    const __m256d cosineSign = _mm256_castsi256_pd(
        _mm256_slli_epi64(_mm256_cvtepi32_epi64(_mm_and_si128(_mm_add_epi32(quadrant, one), two)), 62));
    const __m256d sine = _mm256_xor_pd(_mm256_blendv_pd(sinR, cosR, odd), sineSign);
    const __m256d cosine = _mm256_xor_pd(_mm256_blendv_pd(cosR, sinR, odd), cosineSign);
    // Lanes a0, b0, a1, b1 into {sin a0, cos a0, sin b0, cos b0} and the same for the second read.
    const __m256d low = _mm256_unpacklo_pd(sine, cosine);
    const __m256d high = _mm256_unpackhi_pd(sine, cosine);
    _mm256_storeu_pd(sines, _mm256_permute2f128_pd(low, high, 0x20));
    _mm256_storeu_pd(sines + 4, _mm256_permute2f128_pd(low, high, 0x31));
}
#else
constexpr bool cpuHasWideVectors = false;
std::atomic<bool> wideVectorsOn{false};

void weightedSumsWide(const double*, const float*, const float*, int, double& sumLeft,
                      double& sumRight) noexcept
{
    sumLeft = sumRight = 0.0;
}

double weightTotalWide(const double*, int) noexcept
{
    return 0.0;
}

void sinCosTwoPairs(const double*, double*) noexcept
{
}

void weightTotalsWide(const double*, int, const double*, int, double& totalA, double& totalB) noexcept
{
    totalA = totalB = 0.0;
}

void weightedSumsWidePair(const double*, const float*, const float*, int, const double*, const float*,
                          const float*, int, double* sums) noexcept
{
    sums[0] = sums[1] = sums[2] = sums[3] = 0.0;
}

void fillWeightsWide(const double*, double, int, const double*, double, double*) noexcept
{
}
#endif

inline Double2 splat(double x) noexcept
{
    return Double2{x, x};
}

inline Double2 keepWhere(Double2 v, Mask2 mask) noexcept
{
#if defined(__SSE2__)
    // Spelled as the instruction: left to itself the compiler turns the mask into a
    // per-lane branch.
    return reinterpret_cast<Double2>(
        _mm_and_pd(reinterpret_cast<__m128d>(v), reinterpret_cast<__m128d>(mask)));
#else
    return reinterpret_cast<Double2>(reinterpret_cast<Mask2>(v) & mask);
#endif
}

inline Double2 absolute(Double2 v) noexcept
{
    const Mask2 noSign = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    return reinterpret_cast<Double2>(reinterpret_cast<Mask2>(v) & noSign);
}

// sinc(x) sinc(x / 3) near x = 0, with a = (pi x)^2:
// (1 - a/6 + a^2/120 - ...)(1 - a/54 + a^2/9720 - ...).
inline double seriesWeight(double x) noexcept
{
    const double a = (std::numbers::pi * x) * (std::numbers::pi * x);
    constexpr double c1 = 1.0 / 6.0 + 1.0 / 54.0;
    constexpr double c2 = 1.0 / 120.0 + 1.0 / 9720.0 + 1.0 / 324.0;
    return 1.0 - a * (c1 - a * c2);
}

// sin and cos of two angles at once, for |angle| up to a few pi: reduction by quarter
// turns and the Taylor series to the 17th/18th power on |r| <= pi / 4, accurate to a few
// units in the last place. Spelled out so that the read does not pay two library calls.
inline void sinCosPair(double angleA, double angleB, double& sinA, double& cosA, double& sinB,
                       double& cosB) noexcept
{
    constexpr double twoOverPi = 0.63661977236758134308;
    constexpr double halfPiHigh = 1.57079632679489655800e+00; // pi / 2 split in two parts
    constexpr double halfPiLow = 6.12323399573676603587e-17;
    constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52

    const Double2 angle = {angleA, angleB};
    const Double2 quarters = (angle * splat(twoOverPi) + splat(roundingShift)) - splat(roundingShift);
    const Double2 r = (angle - quarters * splat(halfPiHigh)) - quarters * splat(halfPiLow);
    const Double2 z = r * r;

    // sin r = r (1 - z/3! + z^2/5! - ... - z^8/17!), cos r = 1 - z/2! + ... + z^9/18!
    Double2 sinPoly = splat(1.0 / 355687428096000.0);
    sinPoly = sinPoly * z - splat(1.0 / 1307674368000.0);
    sinPoly = sinPoly * z + splat(1.0 / 6227020800.0);
    sinPoly = sinPoly * z - splat(1.0 / 39916800.0);
    sinPoly = sinPoly * z + splat(1.0 / 362880.0);
    sinPoly = sinPoly * z - splat(1.0 / 5040.0);
    sinPoly = sinPoly * z + splat(1.0 / 120.0);
    sinPoly = sinPoly * z - splat(1.0 / 6.0);
    const Double2 sinR = r + r * z * sinPoly;

    Double2 cosPoly = splat(-1.0 / 6402373705728000.0);
    cosPoly = cosPoly * z + splat(1.0 / 20922789888000.0);
    cosPoly = cosPoly * z - splat(1.0 / 87178291200.0);
    cosPoly = cosPoly * z + splat(1.0 / 479001600.0);
    cosPoly = cosPoly * z - splat(1.0 / 3628800.0);
    cosPoly = cosPoly * z + splat(1.0 / 40320.0);
    cosPoly = cosPoly * z - splat(1.0 / 720.0);
    cosPoly = cosPoly * z + splat(1.0 / 24.0);
    const Double2 cosR = (splat(1.0) - z * splat(0.5)) + z * z * cosPoly;

    // sin(r + q pi / 2) is s, c, -s, -c for q = 0..3, and cos(r + q pi / 2) = sin(r + (q + 1) pi / 2);
    // looked up rather than branched on, as the quadrant changes from read to read.
    const double turnsA[4] = {sinR[0], cosR[0], -sinR[0], -cosR[0]};
    const double turnsB[4] = {sinR[1], cosR[1], -sinR[1], -cosR[1]};
    const auto quadrantA = static_cast<long long>(quarters[0]);
    const auto quadrantB = static_cast<long long>(quarters[1]);
    sinA = turnsA[quadrantA & 3];
    cosA = turnsA[(quadrantA + 1) & 3];
    sinB = turnsB[quadrantB & 3];
    cosB = turnsB[(quadrantB + 1) & 3];
}

inline Double2 atLeast(Double2 v, double floor) noexcept
{
#if defined(__SSE2__)
    return reinterpret_cast<Double2>(_mm_max_pd(reinterpret_cast<__m128d>(v), _mm_set1_pd(floor)));
#else
    return Double2{std::max(v[0], floor), std::max(v[1], floor)};
#endif
}
} // namespace

bool SincReadKernel::hasWideVectors() noexcept
{
    return cpuHasWideVectors;
}

void SincReadKernel::setWideVectorsEnabled(bool enabled) noexcept
{
    wideVectorsOn.store(enabled && cpuHasWideVectors, std::memory_order_relaxed);
}

SincReadKernel::SincReadKernel() noexcept
{
    for (int k = 0; k < paddedTaps; ++k)
        mTapIndex[k] = static_cast<double>(k);
    setIncrement(1.0);
}

double SincReadKernel::exactWeight(double x) noexcept
{
    if (x == 0.0)
        return 1.0;
    if (std::abs(x) >= 3.0)
        return 0.0;
    const double a = std::numbers::pi * x;
    const double b = std::numbers::pi * x / 3.0;
    return (std::sin(a) / a) * (std::sin(b) / b);
}

void SincReadKernel::setIncrement(double increment) noexcept
{
    const double magnitude = std::abs(increment);
    mScale = 1.0 / std::max(std::isfinite(magnitude) ? magnitude : 1.0, 1.0);
    mRadius = std::min(24.0, 3.0 / mScale);
    if (mScale != mBuiltScale)
        rebuildTables();
}

void SincReadKernel::rebuildTables() noexcept
{
    // Rotations by pi s and pi s / 3, tap by tap; the error grows by about one rounding
    // per tap, far below what the weights need.
    const double step1 = std::numbers::pi * mScale;
    const double step3 = step1 / 3.0;
    const double cd1 = std::cos(step1), sd1 = std::sin(step1);
    const double cd3 = std::cos(step3), sd3 = std::sin(step3);
    double c1 = 1.0, s1 = 0.0, c3 = 1.0, s3 = 0.0;
    for (int k = 0; k < wideTaps; ++k)
    {
        if (k < paddedTaps)
        {
            mCos1[k] = c1;
            mSin1[k] = s1;
            mCos3[k] = c3;
            mSin3[k] = s3;
        }
        // Within eight taps, 2 and 3 trade places with 4 and 5.
        constexpr int place[8] = {0, 1, 4, 5, 2, 3, 6, 7};
        const int at = (k & ~7) + place[k & 7];
        mWideTables[0][at] = static_cast<double>(k);
        mWideTables[1][at] = c1;
        mWideTables[2][at] = s1;
        mWideTables[3][at] = c3;
        mWideTables[4][at] = s3;
        const double n1 = c1 * cd1 - s1 * sd1;
        s1 = s1 * cd1 + c1 * sd1;
        c1 = n1;
        const double n3 = c3 * cd3 - s3 * sd3;
        s3 = s3 * cd3 + c3 * sd3;
        c3 = n3;
    }
    mBuiltScale = mScale;
}

bool SincReadKernel::tapSpan(double position, TapSpan& span) const noexcept
{
    if (!std::isfinite(position) || std::abs(position) > 1.0e9)
        return false;
    const double lowEdge = wholeAtOrAbove(position - mRadius);
    const double highEdge = wholeAtOrBelow(position + mRadius);
    span.count = static_cast<int>(highEdge - lowEdge) + 1;
    if (span.count <= 0)
        return false;
    span.firstTap = static_cast<int>(lowEdge);
    // Distance of the first tap from the position; exact, as both are close together.
    span.firstDistance = lowEdge - position;
    return true;
}

void SincReadKernel::firstTapSines(double firstDistance, double* sines) const noexcept
{
    const double x0 = firstDistance * mScale;
    sinCosPair(std::numbers::pi * x0, std::numbers::pi * x0 / 3.0, sines[0], sines[1], sines[2], sines[3]);
}

int SincReadKernel::computeWeights(double position, double* weights, int& firstTap) const noexcept
{
    firstTap = 0;
    TapSpan span;
    if (!tapSpan(position, span))
        return 0;
    firstTap = span.firstTap;
    double sines[4];
    firstTapSines(span.firstDistance, sines);
    fillWeights(span.firstDistance, span.count, sines, weights);
    return span.count;
}

void SincReadKernel::fillWeights(double d0, int count, const double* sines, double* weights) const noexcept
{
    if (wideVectorsOn.load(std::memory_order_relaxed))
    {
        // The wide fill writes whole eight-tap steps: straight into the kernel's own weights,
        // through a buffer of that size into anyone else's.
        alignas(32) double buffer[wideTaps];
        double* to = weights == mWeights ? weights : buffer;
        fillWideWeights(d0, count, sines, to);
        if (to != weights)
            std::memcpy(weights, to, sizeof(double) * static_cast<size_t>((count + 3) & ~3));
        return;
    }
    const double sin1 = sines[0], cos1 = sines[1], sin3 = sines[2], cos3 = sines[3];
    const Double2 sa = splat(sin1);
    const Double2 ca = splat(cos1);
    const Double2 sa3 = splat(sin3);
    const Double2 ca3 = splat(cos3);
    const Double2 firstDistance = splat(d0);
    // 3 sin(pi x) sin(pi x / 3) / (pi x)^2 with x = distance * scale.
    const Double2 denominatorScale = splat(mScale * mScale * piSquaredOverThree);

    // Four taps per division: with denominators a and b of two pairs, 1 / (a b) gives
    // 1 / a = b / (a b) and 1 / b = a / (a b). The tap at the position itself may have a
    // denominator of 0; it is kept off 0 here and replaced by the series below.
    constexpr double smallestDenominator = 1.0e-200;
    const int padded = (count + 3) & ~3;
    for (int k = 0; k < padded; k += 4)
    {
        const Double2 distanceA = firstDistance + load2(mTapIndex + k);
        const Double2 distanceB = firstDistance + load2(mTapIndex + k + 2);
        const Double2 numeratorA = (sa * load2(mCos1 + k) + ca * load2(mSin1 + k)) *
                                   (sa3 * load2(mCos3 + k) + ca3 * load2(mSin3 + k));
        const Double2 numeratorB = (sa * load2(mCos1 + k + 2) + ca * load2(mSin1 + k + 2)) *
                                   (sa3 * load2(mCos3 + k + 2) + ca3 * load2(mSin3 + k + 2));
        const Double2 denominatorA = atLeast(distanceA * distanceA * denominatorScale, smallestDenominator);
        const Double2 denominatorB = atLeast(distanceB * distanceB * denominatorScale, smallestDenominator);
        const Double2 inverse = splat(1.0) / (denominatorA * denominatorB);
        store2(weights + k, numeratorA * (denominatorB * inverse));
        store2(weights + k + 2, numeratorB * (denominatorA * inverse));
    }
    for (int k = count; k < padded; ++k)
        weights[k] = 0.0;
    finishWeights(d0, count, weights);
}

void SincReadKernel::fillWideWeights(double d0, int count, const double* sines, double* weights) const noexcept
{
    fillWeightsWide(&mWideTables[0][0], d0, count, sines, mScale * mScale * piSquaredOverThree, weights);
    for (int k = count; k < wideTaps; ++k)
        weights[k] = 0.0;
    finishWeights(d0, count, weights);
}

void SincReadKernel::finishWeights(double d0, int count, double* weights) const noexcept
{
    const double x0 = d0 * mScale;
    // Only the outermost taps can reach |x| = 3, where the kernel stops.
    if (std::abs(x0) >= 3.0)
        weights[0] = 0.0;
    if (std::abs((d0 + static_cast<double>(count - 1)) * mScale) >= 3.0)
        weights[count - 1] = 0.0;

    // The tap at (or next to) the position itself. Unless the taps are closer together than
    // the series' reach, only the one nearest to the position can be inside it.
    const double limit = seriesLimit / mScale;
    if (limit < 0.5)
    {
        const int nearest = static_cast<int>(-d0 + 0.5); // -d0 >= 0
        if (nearest < count)
        {
            const double x = (d0 + static_cast<double>(nearest)) * mScale;
            if (std::abs(x) < seriesLimit)
                weights[nearest] = seriesWeight(x);
        }
        return;
    }
    const int nearFirst = std::max(0, static_cast<int>(std::ceil(-d0 - limit)));
    const int nearLast = std::min(count - 1, static_cast<int>(std::floor(-d0 + limit)));
    for (int k = nearFirst; k <= nearLast; ++k)
    {
        const double x = (d0 + static_cast<double>(k)) * mScale;
        if (std::abs(x) < seriesLimit)
            weights[k] = seriesWeight(x);
    }
}

bool SincReadKernel::needsWeights(const TapSpan& span) const noexcept
{
    return span.firstDistance != mWeightDistance || mScale != mWeightScale || span.count != mWeightCount;
}

void SincReadKernel::takeWeights(const TapSpan& span, const double* sines) noexcept
{
    fillWeights(span.firstDistance, span.count, sines, mWeights);
    const int padded = (span.count + 3) & ~3;
    if (wideVectorsOn.load(std::memory_order_relaxed))
        mWeightTotal = weightTotalWide(mWeights, padded);
    else
    {
        Double2 sumA = splat(0.0), sumB = splat(0.0);
        for (int k = 0; k < padded; k += 4)
        {
            sumA += load2(mWeights + k);
            sumB += load2(mWeights + k + 2);
        }
        const Double2 sum = sumA + sumB;
        mWeightTotal = sum[0] + sum[1];
    }
    mWeightInverse = mWeightTotal != 0.0 ? 1.0 / mWeightTotal : 0.0;
    mWeightDistance = span.firstDistance;
    mWeightScale = mScale;
    mWeightCount = span.count;
}

void SincReadKernel::read(const float* left, const float* right, int lo, int hi, double position,
                          float& outLeft, float& outRight) noexcept
{
    TapSpan span;
    if (!tapSpan(position, span))
    {
        outLeft = outRight = 0.0f;
        return;
    }
    if (needsWeights(span))
    {
        double sines[4];
        firstTapSines(span.firstDistance, sines);
        takeWeights(span, sines);
    }
    accumulate(left, right, lo, hi, span, outLeft, outRight);
}

void SincReadKernel::readMany(const float* left, const float* right, int lo, int hi, const double* positions,
                              int count, float* outLeft, float* outRight) noexcept
{
    // First the spans and the sines of every read that needs new weights: these do not
    // depend on one another, so they overlap instead of waiting for each other.
    TapSpan spans[maxBatch];
    bool valid[maxBatch];
    bool fresh[maxBatch];
    alignas(16) double sines[maxBatch][4];
    count = std::min(count, maxBatch);
    double distance = mWeightDistance;
    double scale = mWeightScale;
    int taps = mWeightCount;
    const bool wide = wideVectorsOn.load(std::memory_order_relaxed);
    int freshReads[maxBatch];
    int freshCount = 0;
    for (int j = 0; j < count; ++j)
    {
        valid[j] = tapSpan(positions[j], spans[j]);
        fresh[j] =
            valid[j] && (spans[j].firstDistance != distance || mScale != scale || spans[j].count != taps);
        if (fresh[j])
        {
            if (wide)
                freshReads[freshCount++] = j;
            else
                firstTapSines(spans[j].firstDistance, sines[j]);
            distance = spans[j].firstDistance;
            scale = mScale;
            taps = spans[j].count;
        }
    }
    // Wide path: the sines two reads at a time.
    int f = 0;
    for (; f + 2 <= freshCount; f += 2)
    {
        const int a = freshReads[f];
        const int b = freshReads[f + 1];
        const double xa = spans[a].firstDistance * mScale;
        const double xb = spans[b].firstDistance * mScale;
        const double angles[4] = {std::numbers::pi * xa, std::numbers::pi * xa / 3.0, std::numbers::pi * xb,
                                  std::numbers::pi * xb / 3.0};
        double both[8];
        sinCosTwoPairs(angles, both);
        std::memcpy(sines[a], both, sizeof(double) * 4);
        std::memcpy(sines[b], both + 4, sizeof(double) * 4);
    }
    if (f < freshCount)
        firstTapSines(spans[freshReads[f]].firstDistance, sines[freshReads[f]]);
    for (int j = 0; j < count; ++j)
    {
        if (!valid[j])
        {
            outLeft[j] = outRight[j] = 0.0f;
            continue;
        }
        // Two reads in a row that both need new weights go together: their chains of
        // additions overlap.
        if (wide && fresh[j] && j + 1 < count && fresh[j + 1])
        {
            double pairSines[8];
            std::memcpy(pairSines, sines[j], sizeof(double) * 4);
            std::memcpy(pairSines + 4, sines[j + 1], sizeof(double) * 4);
            readPair(left, right, lo, hi, spans[j], spans[j + 1], pairSines, outLeft + j, outRight + j);
            ++j;
            continue;
        }
        if (fresh[j])
            takeWeights(spans[j], sines[j]);
        accumulate(left, right, lo, hi, spans[j], outLeft[j], outRight[j]);
    }
}

void SincReadKernel::tapSamples(const float* left, const float* right, int lo, int hi, const TapSpan& span,
                                float* gatheredLeft, float* gatheredRight, const float*& l,
                                const float*& r) noexcept
{
    // Taps inside lo..hi read the channel directly; otherwise the clamped samples are
    // gathered first.
    const int firstTap = span.firstTap;
    const int padded = (span.count + 3) & ~3;
    l = left + firstTap;
    r = right != nullptr ? right + firstTap : nullptr;
    if (firstTap < lo || firstTap + padded - 1 > hi)
    {
        for (int k = 0; k < padded; ++k)
        {
            const int index = std::clamp(firstTap + k, lo, hi);
            gatheredLeft[k] = left[index];
            gatheredRight[k] = right != nullptr ? right[index] : 0.0f;
        }
        l = gatheredLeft;
        r = right != nullptr ? gatheredRight : nullptr;
    }
}

void SincReadKernel::readPair(const float* left, const float* right, int lo, int hi, const TapSpan& first,
                              const TapSpan& second, const double* sines, float* outLeft, float* outRight) noexcept
{
    // The first read's weights in a buffer of their own, the second's where a lone read
    // would leave them; then both totals and both weighted sums side by side.
    alignas(32) double firstWeights[wideTaps];
    fillWideWeights(first.firstDistance, first.count, sines, firstWeights);
    fillWideWeights(second.firstDistance, second.count, sines + 4, mWeights);
    const int firstPadded = (first.count + 3) & ~3;
    const int secondPadded = (second.count + 3) & ~3;
    double firstTotal = 0.0;
    weightTotalsWide(firstWeights, firstPadded, mWeights, secondPadded, firstTotal, mWeightTotal);
    const double firstInverse = firstTotal != 0.0 ? 1.0 / firstTotal : 0.0;
    mWeightInverse = mWeightTotal != 0.0 ? 1.0 / mWeightTotal : 0.0;
    mWeightDistance = second.firstDistance;
    mWeightScale = mScale;
    mWeightCount = second.count;

    alignas(16) float gathered[4][paddedTaps];
    const float* l1 = nullptr;
    const float* r1 = nullptr;
    const float* l2 = nullptr;
    const float* r2 = nullptr;
    tapSamples(left, right, lo, hi, first, gathered[0], gathered[1], l1, r1);
    tapSamples(left, right, lo, hi, second, gathered[2], gathered[3], l2, r2);
    double sums[4];
    weightedSumsWidePair(firstWeights, l1, r1, firstPadded, mWeights, l2, r2, secondPadded, sums);
    // As accumulate: 0 where the weights sum to 0, the left value on both sides for mono.
    outLeft[0] = outRight[0] = 0.0f;
    if (firstTotal != 0.0)
    {
        outLeft[0] = static_cast<float>(sums[0] * firstInverse);
        outRight[0] = r1 == nullptr ? outLeft[0] : static_cast<float>(sums[1] * firstInverse);
    }
    outLeft[1] = outRight[1] = 0.0f;
    if (mWeightTotal != 0.0)
    {
        outLeft[1] = static_cast<float>(sums[2] * mWeightInverse);
        outRight[1] = r2 == nullptr ? outLeft[1] : static_cast<float>(sums[3] * mWeightInverse);
    }
}

void SincReadKernel::accumulate(const float* left, const float* right, int lo, int hi, const TapSpan& span,
                                float& outLeft, float& outRight) const noexcept
{
    outLeft = outRight = 0.0f;
    if (mWeightTotal == 0.0)
        return;
    const int padded = (span.count + 3) & ~3;

    alignas(16) float gatheredLeft[paddedTaps];
    alignas(16) float gatheredRight[paddedTaps];
    const float* l = nullptr;
    const float* r = nullptr;
    tapSamples(left, right, lo, hi, span, gatheredLeft, gatheredRight, l, r);

    const double* w = mWeights;
    if (wideVectorsOn.load(std::memory_order_relaxed))
    {
        double sumLeft = 0.0;
        double sumRight = 0.0;
        weightedSumsWide(w, l, r, padded, sumLeft, sumRight);
        outLeft = static_cast<float>(sumLeft * mWeightInverse);
        outRight = r == nullptr ? outLeft : static_cast<float>(sumRight * mWeightInverse);
        return;
    }
    Double2 leftSumA = splat(0.0), leftSumB = splat(0.0);
    Double2 low, high;
    if (r == nullptr)
    {
        for (int k = 0; k < padded; k += 4)
        {
            loadFloat4(l + k, low, high);
            leftSumA += load2(w + k) * low;
            leftSumB += load2(w + k + 2) * high;
        }
        const Double2 leftSum = leftSumA + leftSumB;
        outLeft = outRight = static_cast<float>((leftSum[0] + leftSum[1]) * mWeightInverse);
        return;
    }
    Double2 rightSumA = splat(0.0), rightSumB = splat(0.0);
    for (int k = 0; k < padded; k += 4)
    {
        const Double2 wa = load2(w + k);
        const Double2 wb = load2(w + k + 2);
        loadFloat4(l + k, low, high);
        leftSumA += wa * low;
        leftSumB += wb * high;
        loadFloat4(r + k, low, high);
        rightSumA += wa * low;
        rightSumB += wb * high;
    }
    const Double2 leftSum = leftSumA + leftSumB;
    const Double2 rightSum = rightSumA + rightSumB;
    outLeft = static_cast<float>((leftSum[0] + leftSum[1]) * mWeightInverse);
    outRight = static_cast<float>((rightSum[0] + rightSum[1]) * mWeightInverse);
}
} // namespace ovra
