#pragma once

#include <cmath>

namespace ovra
{
// Rounding to the nearest integer with halves to even, the same value as std::nearbyint in the
// default rounding mode for every input (NaN, infinities and -0.0 included), in plain
// arithmetic that the compiler keeps inline: on the generic x86-64 target std::nearbyint is a
// library call that also saves and restores the floating-point environment.
//
// Below 2^52 the sum |x| + 2^52 lies where neighbouring doubles are exactly 1 apart, so the
// addition itself rounds |x| to the nearest integer (halves to even) and the subtraction is
// exact; larger values are integers already.
inline double roundHalfEven(double x) noexcept
{
    constexpr double twoToThe52 = 4503599627370496.0;
    const double magnitude = std::fabs(x);
    if (!(magnitude < twoToThe52)) // NaN and infinities too
        return x;
    return std::copysign((magnitude + twoToThe52) - twoToThe52, x);
}
} // namespace ovra
