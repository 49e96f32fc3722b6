/*
 * Checks that roundHalfEven agrees with std::nearbyint on doubles, including the sign of zero. One
 * test supplies hand-picked edges and powers of two, the other a dense grid over the converter's
 * range plus pseudo-random bit patterns; both pass their list to expectSameAsLibrary, which counts
 * mismatches and prints the first nine.
 */
#include "dsp/RoundHalfEven.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ovra
{
namespace
{
// Same value and same sign bit (nearbyint(-0.3) is -0.0), NaN for NaN.
bool sameResult(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

void expectSameAsLibrary(const std::vector<double>& cases)
{
    // nearbyint follows the current rounding mode: 2.5 gives 2 in FE_TONEAREST but 3 when rounding
    // upwards, so the reference is valid in this mode alone. A failed ASSERT leaves just this
    // helper, which is enough because both tests call it last.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    int mismatches = 0;
    for (const double x : cases)
    {
        if (!sameResult(roundHalfEven(x), std::nearbyint(x)) && ++mismatches < 10)
        {
            ADD_FAILURE() << std::hexfloat << x << " gives " << roundHalfEven(x) << ", not "
                          << std::nearbyint(x);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(RoundHalfEven, MatchesTheLibraryAtTheEdges)
{
    // Around 2^51 doubles are spaced 0.5 apart, so ties still exist: 2251799813685247.5 goes up
    // and 2251799813685248.5 goes down, both to the even 2251799813685248. The literal
    // 9007199254740993.0 is 2^53 + 1, which a double cannot hold, so it is stored as 2^53.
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
                                 2251799813685247.5,
                                 -2251799813685247.5,
                                 2251799813685248.5,
                                 4503599627370495.5,
                                 -4503599627370495.5,
                                 4503599627370496.0,
                                 -4503599627370497.0,
                                 9007199254740993.0,
                                 1.0e300,
                                 -1.0e300,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::denorm_min(),
                                 -std::numeric_limits<double>::denorm_min(),
                                 std::numeric_limits<double>::min(),
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN()};
    for (int e = -60; e <= 60; ++e)
    {
        const double p = std::ldexp(1.0, e);
        // For p from 2 to 2^51, p + 0.5 and p - 0.5 are exact ties. From 2^53 up both sums round
        // back to p, which then just repeats the whole-number case.
        for (const double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1.0e300), p + 0.5, p - 0.5})
        {
            cases.push_back(x);
            cases.push_back(-x);
        }
    }
    expectSameAsLibrary(cases);
}

TEST(RoundHalfEven, MatchesTheLibraryOverTheConverterRange)
{
    // Every 1/64 step over the 16-bit code range with dither room, every half with its
    // neighbours, and bit patterns spread over the whole range.
    std::vector<double> cases;
    // The loops below push about 6.2 million values, so this reserve spares the vector from
    // regrowing.
    cases.reserve(12000000);
    // Division by 64 is exact in binary, so i = 32 gives precisely 0.5 and the grid contains true
    // ties.
    for (int i = -40000 * 64; i <= 40000 * 64; ++i)
        cases.push_back(i / 64.0);
    for (int i = -40000; i <= 40000; ++i)
    {
        const double half = i + 0.5;
        // The halves up to 39999.5 are already in the 1/64 grid, so just their neighbours are
        // added here.
        cases.push_back(std::nextafter(half, 0.0));
        cases.push_back(std::nextafter(half, 1.0e9));
        cases.push_back(std::nextafter(half, -1.0e9));
    }
    uint64_t state = 88172645463325252ull;
    for (int i = 0; i < 400000; ++i)
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        cases.push_back(std::bit_cast<double>(state));
        // Exponent fields 990..1059 mean magnitudes from 2^-33 to just under 2^37: values that
        // vanish to a signed zero as well as values with a fraction to round.
        cases.push_back(
            std::bit_cast<double>((state & 0x800fffffffffffffull) | (static_cast<uint64_t>(990 + i % 70) << 52)));
    }
    expectSameAsLibrary(cases);
}
} // namespace
} // namespace ovra
