#pragma once

#include <cstdint>
#include <cstring>

namespace ovra
{
// NaN and infinity have every exponent bit set; these checks look at the bits so that the
// loops stay branch-light and work the same under any floating-point mode.
inline bool isNonFiniteSample(float x) noexcept
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7f800000u) == 0x7f800000u;
}

// True when any of the n samples is NaN or infinite.
inline bool containsNonFinite(const float* samples, int n) noexcept
{
    uint32_t found = 0;
    for (int i = 0; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        found |= static_cast<uint32_t>((bits & 0x7f800000u) == 0x7f800000u);
    }
    return found != 0;
}

// Replaces every NaN or infinite sample by 0; true when something was replaced.
inline bool zeroNonFinite(float* samples, int n) noexcept
{
    if (!containsNonFinite(samples, n))
        return false;
    for (int i = 0; i < n; ++i)
        if (isNonFiniteSample(samples[i]))
            samples[i] = 0.0f;
    return true;
}

// Sets a piece of recursive state back to 0 when it is no longer finite.
inline void zeroIfNonFinite(float& state) noexcept
{
    if (isNonFiniteSample(state))
        state = 0.0f;
}

inline void zeroIfNonFinite(double& state) noexcept
{
    uint64_t bits;
    std::memcpy(&bits, &state, sizeof bits);
    if ((bits & 0x7ff0000000000000ull) == 0x7ff0000000000000ull)
        state = 0.0;
}
} // namespace ovra
