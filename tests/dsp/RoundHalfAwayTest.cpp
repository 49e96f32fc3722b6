/*
 * Compares roundHalfAway with std::round for double and float, and roundHalfAwayToInteger with
 * std::llround. doubleCases builds one repeatable list of edge values, ties, stepped positions and
 * pseudo-random bit patterns, and both double tests walk it; the float test generates its inputs
 * as it goes and hands them to a local lambda. The two tests with floating-point results count
 * mismatches, print the first nine and then fail on the total, while the integer test stops at its
 * first mismatch.
 */
#include "dsp/RoundHalfAway.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ovra
{
namespace
{
// Same value and same sign bit (round(-0.3) is -0.0), NaN for NaN.
template <typename T>
bool sameAwayResult(T a, T b)
{
    // NaN compares unequal even to itself, so it needs its own branch. The sign and payload of a
    // NaN are ignored.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 is true, so without the sign bit a lost negative zero would go unnoticed.
    return a == b && std::signbit(a) == std::signbit(b);
}

std::vector<double> doubleCases()
{
    // 0.49999999999999994 is the largest double below 0.5: adding 0.5 to it rounds to 1.0, so a
    // plain floor(x + 0.5) would give 1 instead of 0. 4503599627370495.5 is 2^52 - 0.5, the last
    // tie a double can hold; from 2^52 up the values are whole numbers and must come back
    // unchanged.
    std::vector<double> cases = {0.0,
                                 -0.0,
                                 0.5,
                                 -0.5,
                                 1.5,
                                 -1.5,
                                 2.5,
                                 -2.5,
                                 0.49999999999999994,
                                 -0.49999999999999994,
                                 4503599627370495.5,
                                 -4503599627370495.5,
                                 4503599627370496.0,
                                 9007199254740993.0,
                                 1.0e300,
                                 -1.0e300,
                                 std::numeric_limits<double>::denorm_min(),
                                 -std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
    // Every half and its neighbours up to 2^20, and read positions as a voice steps them.
    for (int i = -(1 << 20); i <= (1 << 20); i += 7)
    {
        const double half = i + 0.5;
        cases.push_back(half);
        // For a positive half the neighbours towards 0 and towards -1e9 coincide, for a negative
        // one those towards 0 and towards 1e9. The three calls together cover both sides for
        // either sign.
        cases.push_back(std::nextafter(half, 0.0));
        cases.push_back(std::nextafter(half, 1.0e9));
        cases.push_back(std::nextafter(half, -1.0e9));
    }
    double position = 0.0;
    for (int i = 0; i < 200000; ++i)
    {
        cases.push_back(position);
        cases.push_back(-position);
        // Repeated addition, not i * 1.37, so the inputs carry accumulated rounding error.
        position += 1.37;
    }
    // Bit patterns spread over the whole range.
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 400000; ++i)
    {
        // A xorshift step. The state must start nonzero, since zero maps to itself; the fixed
        // start makes a failure repeatable.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        cases.push_back(std::bit_cast<double>(state));
        // Keeps the sign and the 52 mantissa bits but sets the exponent field to 1000..1059. With
        // the bias of 1023 that gives magnitudes from 2^-23 to just under 2^37, where a fraction
        // is still present to round; raw patterns mostly land far outside that range.
        cases.push_back(std::bit_cast<double>((state & 0x800fffffffffffffull) | (static_cast<uint64_t>(1000 + i % 60) << 52)));
    }
    return cases;
}

TEST(RoundHalfAway, DoubleMatchesTheLibraryRoundForEveryCase)
{
    int mismatches = 0;
    for (const double x : doubleCases())
    {
        if (!sameAwayResult(roundHalfAway(x), std::round(x)) && ++mismatches < 10)
        {
            ADD_FAILURE() << std::hexfloat << x << " gives " << roundHalfAway(x) << ", not " << std::round(x);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(RoundHalfAway, IntegerFormMatchesLlroundWhereItFits)
{
    for (const double x : doubleCases())
    {
        // Beyond the range of long long, llround has no defined result. 9.0e18 stays below 2^63,
        // about 9.22e18, and isfinite drops NaN and the infinities.
        if (std::isfinite(x) && std::fabs(x) < 9.0e18)
        {
            ASSERT_EQ(roundHalfAwayToInteger(x), std::llround(x)) << std::hexfloat << x;
        }
    }
}

TEST(RoundHalfAway, FloatMatchesTheLibraryRoundForEveryCase)
{
    // Floats of 0.25..256 (the envelope's steps) densely, every half up to 255.5 with its
    // neighbours, and bit patterns spread over the whole range.
    int mismatches = 0;
    const auto check = [&](float x)
    {
        if (!sameAwayResult(roundHalfAway(x), std::round(x)) && ++mismatches < 10)
        {
            ADD_FAILURE() << std::hexfloat << x << " gives " << roundHalfAway(x) << ", not " << std::round(x);
        }
    };
    // Positive floats sort in the same order as their bits, so adding 13 to the bits visits every
    // 13th float between the two limits, at the density the format itself has there.
    for (uint32_t bits = std::bit_cast<uint32_t>(0.25f); bits <= std::bit_cast<uint32_t>(256.0f); bits += 13u)
    {
        check(std::bit_cast<float>(bits));
        check(-std::bit_cast<float>(bits));
    }
    for (int k = 0; k <= 255; ++k)
    {
        const float half = static_cast<float>(k) + 0.5f;
        for (const float x : {half, std::nextafter(half, 0.0f), std::nextafter(half, 1000.0f)})
        {
            check(x);
            check(-x);
        }
    }
    // 0x4c000000 is 2^25 as a float. This range starts at zero, passes through the denormals and
    // ends where floats have long been whole numbers.
    for (uint32_t bits = 0; bits < 0x4c000000u; bits += 4099u)
    {
        const float x = std::bit_cast<float>(bits);
        check(x);
        check(-x);
    }
    // The limit stops one step short of the top so that bits += 65537u cannot wrap around and loop
    // forever. Patterns from 0x80000000 up are already negative, so no negated check is needed.
    for (uint32_t bits = 0x4c000000u; bits < 0xffffffffu - 65537u; bits += 65537u)
        check(std::bit_cast<float>(bits));
    check(std::numeric_limits<float>::infinity());
    check(-std::numeric_limits<float>::infinity());
    check(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(mismatches, 0);
}
} // namespace
} // namespace ovra
