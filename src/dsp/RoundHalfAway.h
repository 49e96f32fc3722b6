#pragma once

#include <cmath>
#include <cstdint>

namespace ovra
{
// Rounding to the nearest integer with halves away from zero, the same value as std::round
// for every input (NaN, infinities and -0.0 included), in plain arithmetic that the compiler
// keeps inline: on the generic x86-64 target std::round is a library call, too costly for
// the per-sample paths.
//
// The fractional part of a double below 2^52 (of a float below 2^23) is exactly
// representable, so the comparison with one half is exact; larger values are integers.
inline double roundHalfAway(double x) noexcept
{
    const double magnitude = std::fabs(x);
    if (!(magnitude < 4503599627370496.0)) // 2^52, NaN and infinities
        return x;
    double whole = static_cast<double>(static_cast<int64_t>(magnitude));
    if (magnitude - whole >= 0.5)
        whole += 1.0;
    return std::copysign(whole, x);
}

inline float roundHalfAway(float x) noexcept
{
    const float magnitude = std::fabs(x);
    if (!(magnitude < 8388608.0f)) // 2^23, NaN and infinities
        return x;
    float whole = static_cast<float>(static_cast<int32_t>(magnitude));
    if (magnitude - whole >= 0.5f)
        whole += 1.0f;
    return std::copysign(whole, x);
}

// std::llround for values whose rounded value fits in 64 bits.
inline long long roundHalfAwayToInteger(double x) noexcept
{
    return static_cast<long long>(roundHalfAway(x));
}
} // namespace ovra
