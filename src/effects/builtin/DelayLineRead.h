#pragma once

#include <cstddef>

namespace ovra::effectmath
{
// The sample `delay` samples before index `from` of a circular line of `length` samples, read
// linearly between its two neighbours, as the delay, modulation, tape and reverb effects read
// their lines. The delay is at least 0 and less than the length.
inline float readBehind(const float* line, int length, int from, float delay) noexcept
{
    float p = static_cast<float>(from) - delay;
    while (p < 0.0f)
        p += static_cast<float>(length);
    int at = static_cast<int>(p);
    const float fraction = p - static_cast<float>(at);
    if (at >= length)
        at -= length;
    const int next = at + 1 >= length ? at + 1 - length : at + 1;
    const float a = line[static_cast<size_t>(at)];
    return a + (line[static_cast<size_t>(next)] - a) * fraction;
}
} // namespace ovra::effectmath
