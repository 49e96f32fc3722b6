/*
 * Checks the half-bin, mixed-radix and radix-four transforms against sums written out from their
 * definitions and against signals whose spectra are known in closed form. A half-bin spectrum here
 * holds n / 2 complex bins for n real samples, stored as re, im pairs in n floats, with bin k at
 * frequency k + 1/2. Apart from the round trip, the half-bin tests go through forwardOf, which
 * sizes a fresh transform before running it. The reference sums work in double, so their own
 * rounding stays far below the tolerances.
 */
#include "dsp/HalfBinTransform.h"
#include "dsp/MixedRadixTransform.h"
#include "dsp/RadixFourTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using Complex = std::complex<double>;

// Scales raw generator words by hand: the mt19937 sequence is fixed by the standard, while the
// library's distributions may differ between platforms. A word of 0 gives -1, 2147483648 gives 0,
// and the largest rounds to 1.0f.
std::vector<float> randomSignal(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
        v = static_cast<float>(static_cast<double>(generator()) / 4294967296.0 * 2.0 - 1.0);
    return x;
}

// Reference half-bin spectrum in double precision, straight from the definition.
std::vector<Complex> directHalfBin(const std::vector<float>& x)
{
    const int n = static_cast<int>(x.size());
    // Half the bins describe a real signal: bin n - 1 - k is the conjugate of bin k, so with n = 8
    // bins 4 to 7 mirror bins 3 to 0.
    std::vector<Complex> bins(static_cast<size_t>(n / 2));
    for (int k = 0; k < n / 2; ++k)
    {
        Complex sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += static_cast<double>(x[static_cast<size_t>(i)]) *
                   std::polar(1.0, -2.0 * M_PI * (k + 0.5) * i / static_cast<double>(n));
        bins[static_cast<size_t>(k)] = sum;
    }
    return bins;
}

std::vector<float> forwardOf(const std::vector<float>& x)
{
    ovra::HalfBinTransform transform;
    transform.resize(static_cast<int>(x.size()));
    std::vector<float> bins(x.size());
    transform.forward(x.data(), bins.data());
    return bins;
}

class HalfBinRoundTrip : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(HalfBinRoundTrip, InverseOfForwardIsNTimesTheInput)
{
    const int n = GetParam();
    const std::vector<float> x = randomSignal(n, static_cast<unsigned>(n));
    ovra::HalfBinTransform transform;
    transform.resize(n);
    std::vector<float> bins(static_cast<size_t>(n));
    std::vector<float> back(static_cast<size_t>(n));
    transform.forward(x.data(), bins.data());
    transform.inverse(bins.data(), back.data());
    // Neither direction divides by n, so the allowed error grows with the result: 4.8e-4 at n = 8,
    // about 0.98 at n = 4096, where the values themselves reach 4096.
    const double tolerance = 2e-5 * std::log2(static_cast<double>(n)) * n;
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(back[static_cast<size_t>(i)], n * x[static_cast<size_t>(i)], tolerance) << "sample " << i;
}

TEST_P(HalfBinRoundTrip, ForwardMatchesTheDefinition)
{
    const int n = GetParam();
    // The direct sum takes n * n / 2 terms, 18,874,368 at 6144.
    if (n > 6144)
        GTEST_SKIP();
    const std::vector<float> x = randomSignal(n, 7u + static_cast<unsigned>(n));
    const std::vector<float> bins = forwardOf(x);
    const std::vector<Complex> expected = directHalfBin(x);
    // A random signal's bins grow like the square root of n, and the allowance follows: about
    // 0.031 at n = 4096.
    const double tolerance =
        1e-5 * std::sqrt(static_cast<double>(n)) * std::log2(static_cast<double>(n)) * 4.0;
    for (int k = 0; k < n / 2; ++k)
    {
        ASSERT_NEAR(bins[static_cast<size_t>(2 * k)], expected[static_cast<size_t>(k)].real(), tolerance)
            << k;
        ASSERT_NEAR(bins[static_cast<size_t>(2 * k + 1)], expected[static_cast<size_t>(k)].imag(), tolerance)
            << k;
    }
}

// Multiples of four: pure powers of two (8, 4096), and sizes with an odd factor of 3 (12, 24,
// 6144) or 5 (20, 40).
INSTANTIATE_TEST_SUITE_P(Sizes, HalfBinRoundTrip, ::testing::Values(8, 12, 20, 24, 40, 4096, 6144));

TEST(HalfBinTransform, ImpulseGivesOneInEveryBin)
{
    std::vector<float> x(12, 0.0f);
    // Only the i = 0 term is left, and its phase is zero for every k.
    x[0] = 1.0f;
    const std::vector<float> bins = forwardOf(x);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_NEAR(bins[static_cast<size_t>(2 * k)], 1.0f, 1e-6f);
        EXPECT_NEAR(bins[static_cast<size_t>(2 * k + 1)], 0.0f, 1e-6f);
    }
}

TEST(HalfBinTransform, CosineAtABinCentreLandsInThatBinOnly)
{
    for (const int n : {8, 20, 4096})
    {
        // Gives bins 2, 3 and 513, each below n / 2. A cosine of k0 + 0.5 cycles is two
        // exponentials of half weight; one lands in bin k0 as n / 2, the other in the mirrored bin
        // n - 1 - k0, which is not stored.
        const int k0 = n / 8 + 1;
        std::vector<float> x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = static_cast<float>(std::cos(2.0 * M_PI * (k0 + 0.5) * i / n));
        const std::vector<float> bins = forwardOf(x);
        const float tolerance = 1e-5f * static_cast<float>(n);
        for (int k = 0; k < n / 2; ++k)
        {
            const float expectedRe = k == k0 ? static_cast<float>(n) / 2.0f : 0.0f;
            EXPECT_NEAR(bins[static_cast<size_t>(2 * k)], expectedRe, tolerance) << n << " bin " << k;
            EXPECT_NEAR(bins[static_cast<size_t>(2 * k + 1)], 0.0f, tolerance) << n << " bin " << k;
        }
    }
}

TEST(HalfBinTransform, ConstantGivesTheGeometricSum)
{
    const int n = 24;
    const std::vector<float> x(static_cast<size_t>(n), 1.0f);
    const std::vector<float> bins = forwardOf(x);
    double previousMagnitude = 1e30;
    for (int k = 0; k < n / 2; ++k)
    {
        // With w = e^{-2 pi i (k + 1/2) / n}, w^n is -1, so the sum is 2 / (1 - w) = 1 - i cot(pi
        // (k + 1/2) / n). Bin 0 has an imaginary part of about -15.26.
        const double cotangent = 1.0 / std::tan(M_PI * (k + 0.5) / n);
        EXPECT_NEAR(bins[static_cast<size_t>(2 * k)], 1.0, 1e-4);
        EXPECT_NEAR(bins[static_cast<size_t>(2 * k + 1)], -cotangent, 1e-4);
        const double magnitude =
            std::hypot(bins[static_cast<size_t>(2 * k)], bins[static_cast<size_t>(2 * k + 1)]);
        EXPECT_LT(magnitude, previousMagnitude);
        previousMagnitude = magnitude;
    }
}

TEST(HalfBinTransform, HalfBlockShiftWithNegatedWrapTurnsEachBin)
{
    const int n = 20;
    const std::vector<float> x = randomSignal(n, 99u);
    std::vector<float> shifted(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        // The half-bin exponentials change sign after n samples, so a sample that wraps must be
        // negated to keep its phase. With n = 20, sample 12 goes to 22, stored negated at index 2.
        const int target = i + n / 2;
        if (target < n)
            shifted[static_cast<size_t>(target)] = x[static_cast<size_t>(i)];
        else
            shifted[static_cast<size_t>(target - n)] = -x[static_cast<size_t>(i)];
    }
    const std::vector<float> original = forwardOf(x);
    const std::vector<float> moved = forwardOf(shifted);
    for (int k = 0; k < n / 2; ++k)
    {
        const Complex a(original[static_cast<size_t>(2 * k)], original[static_cast<size_t>(2 * k + 1)]);
        // Half a block of delay turns bin k by (k + 1/2) half turns: bin 0 by -90 degrees, bin 1
        // by -270.
        const Complex expected = a * std::polar(1.0, -M_PI * (k + 0.5));
        EXPECT_NEAR(moved[static_cast<size_t>(2 * k)], expected.real(), 1e-4);
        EXPECT_NEAR(moved[static_cast<size_t>(2 * k + 1)], expected.imag(), 1e-4);
    }
}

TEST(HalfBinTransform, SmallKnownSpectrum)
{
    // x = [1, 2, 0, -1, 0, 0, 0, 0]: X[k] = 1 + 2 w - w^3, w = e^{-2 pi i (k + 1/2) / 8}.
    const std::vector<float> x{1.0f, 2.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const std::vector<float> bins = forwardOf(x);
    for (int k = 0; k < 4; ++k)
    {
        const Complex w = std::polar(1.0, -2.0 * M_PI * (k + 0.5) / 8.0);
        const Complex value = 1.0 + 2.0 * w - w * w * w;
        EXPECT_NEAR(bins[static_cast<size_t>(2 * k)], value.real(), 1e-5) << k;
        EXPECT_NEAR(bins[static_cast<size_t>(2 * k + 1)], value.imag(), 1e-5) << k;
    }
}

TEST(MixedRadixTransform, SplitsIntoPowerOfTwoAndOddRest)
{
    struct Case
    {
        int m, inner, outer;
    };
    // The inner size is the largest power of two dividing m, and inner times outer is m; an odd m
    // such as 7 leaves an inner size of 1.
    for (const Case& c : {Case{3072, 1024, 3}, Case{2048, 2048, 1}, Case{1280, 256, 5}, Case{7, 1, 7}})
    {
        ovra::MixedRadixTransform transform;
        transform.resize(c.m);
        EXPECT_EQ(transform.innerSize(), c.inner) << c.m;
        EXPECT_EQ(transform.outerSize(), c.outer) << c.m;
    }
}

TEST(MixedRadixTransform, MatchesADirectDftInBothDirections)
{
    // Each size has both an even part and an odd factor of 3, 5 or 7, for example 80 = 16 * 5. The
    // sums below read re and im after the call, so the transform must leave its input intact.
    for (const int m : {6, 10, 14, 48, 80, 96})
    {
        ovra::MixedRadixTransform transform;
        transform.resize(m);
        std::vector<float> re = randomSignal(m, 3u), im = randomSignal(m, 4u);
        std::vector<float> outRe(static_cast<size_t>(m)), outIm(static_cast<size_t>(m));
        for (const int direction : {-1, 1})
        {
            // The direction is the sign of the exponent. The inverse is compared with the plain
            // sum, so it must not divide by m.
            if (direction < 0)
                transform.forward({re.data(), im.data()}, {outRe.data(), outIm.data()});
            else
                transform.inverse({re.data(), im.data()}, {outRe.data(), outIm.data()});
            for (int k = 0; k < m; ++k)
            {
                Complex sum = 0.0;
                for (int i = 0; i < m; ++i)
                    sum += Complex(re[static_cast<size_t>(i)], im[static_cast<size_t>(i)]) *
                           std::polar(1.0, direction * 2.0 * M_PI * k * i / m);
                EXPECT_NEAR(outRe[static_cast<size_t>(k)], sum.real(), 1e-4) << m << " " << k;
                EXPECT_NEAR(outIm[static_cast<size_t>(k)], sum.imag(), 1e-4) << m << " " << k;
            }
        }
    }
}

TEST(RadixFourTransform, PowerOfTwoSizesMatchADirectDft)
{
    // 2, 8 and 32 are not powers of four, so factors of four alone cannot make them up; 4 and 16
    // are.
    for (const int p : {2, 4, 8, 16, 32})
    {
        ovra::RadixFourTransform transform;
        transform.resize(p);
        std::vector<float> re = randomSignal(p, 11u), im = randomSignal(p, 12u);
        std::vector<float> outRe(static_cast<size_t>(p)), outIm(static_cast<size_t>(p));
        std::vector<float> scratchRe(static_cast<size_t>(p)), scratchIm(static_cast<size_t>(p));
        for (const int direction : {-1, 1})
        {
            if (direction < 0)
                transform.forward(p, 1, {re.data(), im.data()}, {outRe.data(), outIm.data()},
                                  {scratchRe.data(), scratchIm.data()});
            else
                transform.inverse(p, 1, {re.data(), im.data()}, {outRe.data(), outIm.data()},
                                  {scratchRe.data(), scratchIm.data()});
            for (int k = 0; k < p; ++k)
            {
                Complex sum = 0.0;
                for (int i = 0; i < p; ++i)
                    sum += Complex(re[static_cast<size_t>(i)], im[static_cast<size_t>(i)]) *
                           std::polar(1.0, direction * 2.0 * M_PI * k * i / p);
                EXPECT_NEAR(outRe[static_cast<size_t>(k)], sum.real(), 1e-5) << p << " " << k;
                EXPECT_NEAR(outIm[static_cast<size_t>(k)], sum.imag(), 1e-5) << p << " " << k;
            }
        }
    }
}
