#include "engine/SincReadKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double piSquaredOverThree = pi * pi / 3.0;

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
    const double a = (pi * x) * (pi * x);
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

    const auto turn = [](double s, double c, long long quadrant, double& sinOut, double& cosOut)
    {
        switch (quadrant & 3)
        {
            case 0:
                sinOut = s;
                cosOut = c;
                break;
            case 1:
                sinOut = c;
                cosOut = -s;
                break;
            case 2:
                sinOut = -s;
                cosOut = -c;
                break;
            default:
                sinOut = -c;
                cosOut = s;
                break;
        }
    };
    turn(sinR[0], cosR[0], static_cast<long long>(quarters[0]), sinA, cosA);
    turn(sinR[1], cosR[1], static_cast<long long>(quarters[1]), sinB, cosB);
}
} // namespace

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
    const double a = pi * x;
    const double b = pi * x / 3.0;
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
    const double step1 = pi * mScale;
    const double step3 = step1 / 3.0;
    const double cd1 = std::cos(step1), sd1 = std::sin(step1);
    const double cd3 = std::cos(step3), sd3 = std::sin(step3);
    double c1 = 1.0, s1 = 0.0, c3 = 1.0, s3 = 0.0;
    for (int k = 0; k < paddedTaps; ++k)
    {
        mCos1[k] = c1;
        mSin1[k] = s1;
        mCos3[k] = c3;
        mSin3[k] = s3;
        const double n1 = c1 * cd1 - s1 * sd1;
        s1 = s1 * cd1 + c1 * sd1;
        c1 = n1;
        const double n3 = c3 * cd3 - s3 * sd3;
        s3 = s3 * cd3 + c3 * sd3;
        c3 = n3;
    }
    mBuiltScale = mScale;
}

int SincReadKernel::computeWeights(double position, double* weights, int& firstTap) const noexcept
{
    firstTap = 0;
    if (!std::isfinite(position) || std::abs(position) > 1.0e9)
        return 0;
    const double lowEdge = std::ceil(position - mRadius);
    const double highEdge = std::floor(position + mRadius);
    const int count = static_cast<int>(highEdge - lowEdge) + 1;
    if (count <= 0)
        return 0;
    firstTap = static_cast<int>(lowEdge);
    // Distance of the first tap from the position; exact, as both are close together.
    fillWeights(lowEdge - position, count, weights);
    return count;
}

void SincReadKernel::fillWeights(double d0, int count, double* weights) const noexcept
{
    const double x0 = d0 * mScale;
    double sin1, cos1, sin3, cos3;
    sinCosPair(pi * x0, pi * x0 / 3.0, sin1, cos1, sin3, cos3);
    const Double2 sa = splat(sin1);
    const Double2 ca = splat(cos1);
    const Double2 sa3 = splat(sin3);
    const Double2 ca3 = splat(cos3);
    const Double2 firstDistance = splat(d0);
    // 3 sin(pi x) sin(pi x / 3) / (pi x)^2 with x = distance * scale.
    const Double2 denominatorScale = splat(mScale * mScale * piSquaredOverThree);

    const int padded = (count + 1) & ~1;
    for (int k = 0; k < padded; k += 2)
    {
        const Double2 distance = firstDistance + load2(mTapIndex + k);
        const Double2 s1 = sa * load2(mCos1 + k) + ca * load2(mSin1 + k);
        const Double2 s3 = sa3 * load2(mCos3 + k) + ca3 * load2(mSin3 + k);
        store2(weights + k, (s1 * s3) / (distance * distance * denominatorScale));
    }

    // Only the outermost taps can reach |x| = 3, where the kernel stops.
    if (std::abs(x0) >= 3.0)
        weights[0] = 0.0;
    if (std::abs((d0 + static_cast<double>(count - 1)) * mScale) >= 3.0)
        weights[count - 1] = 0.0;

    // The tap at (or next to) the position itself.
    const double limit = seriesLimit / mScale;
    const int nearFirst = std::max(0, static_cast<int>(std::ceil(-d0 - limit)));
    const int nearLast = std::min(count - 1, static_cast<int>(std::floor(-d0 + limit)));
    for (int k = nearFirst; k <= nearLast; ++k)
    {
        const double x = (d0 + static_cast<double>(k)) * mScale;
        if (std::abs(x) < seriesLimit)
            weights[k] = seriesWeight(x);
    }
}

void SincReadKernel::read(const float* left, const float* right, int lo, int hi, double position,
                          float& outLeft, float& outRight) noexcept
{
    outLeft = outRight = 0.0f;
    if (!std::isfinite(position) || std::abs(position) > 1.0e9)
        return;
    const double lowEdge = std::ceil(position - mRadius);
    const double highEdge = std::floor(position + mRadius);
    const int count = static_cast<int>(highEdge - lowEdge) + 1;
    if (count <= 0)
        return;
    const int firstTap = static_cast<int>(lowEdge);
    const double d0 = lowEdge - position;

    // Steps of four taps; the lanes past count weigh 0.
    const int padded = (count + 3) & ~3;
    if (d0 != mWeightDistance || mScale != mWeightScale || count != mWeightCount)
    {
        fillWeights(d0, count, mWeights);
        for (int k = count; k < paddedTaps; ++k)
            mWeights[k] = 0.0;
        Double2 sumA = splat(0.0), sumB = splat(0.0);
        for (int k = 0; k < padded; k += 4)
        {
            sumA += load2(mWeights + k);
            sumB += load2(mWeights + k + 2);
        }
        const Double2 sum = sumA + sumB;
        mWeightTotal = sum[0] + sum[1];
        mWeightDistance = d0;
        mWeightScale = mScale;
        mWeightCount = count;
    }
    if (mWeightTotal == 0.0)
        return;

    // Taps inside lo..hi read the channel directly; otherwise the clamped samples are
    // gathered first.
    alignas(16) float gatheredLeft[paddedTaps];
    alignas(16) float gatheredRight[paddedTaps];
    const float* l = left + firstTap;
    const float* r = right != nullptr ? right + firstTap : nullptr;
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

    const double* w = mWeights;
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
        outLeft = outRight = static_cast<float>((leftSum[0] + leftSum[1]) / mWeightTotal);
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
    outLeft = static_cast<float>((leftSum[0] + leftSum[1]) / mWeightTotal);
    outRight = static_cast<float>((rightSum[0] + rightSum[1]) / mWeightTotal);
}
} // namespace ovra
