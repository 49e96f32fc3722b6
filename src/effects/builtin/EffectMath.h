#pragma once

#include "dsp/NonFiniteSamples.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace ovra::effectmath
{
// Decibels to gain as every built-in effect reads them: 10^(dB / 20) above -100 dB, else 0.
inline float dbToGain(float decibels) noexcept
{
    // 10^(dB / 20) as 2^(dB * log2(10) / 20), which costs half as much per sample.
    return decibels > -100.0f ? std::exp2(decibels * 0.16609640f) : 0.0f;
}

// 20 log10 of a magnitude, at least -120 (-120 for 0).
inline float levelDb(float magnitude) noexcept
{
    if (!(magnitude > 0.0f))
        return -120.0f;
    return std::max(-120.0f, 6.0205999f * std::log2(magnitude)); // 20 log10
}

// The level of a mean square in dB: 20 log10 of its root (10 log10 of itself), at least
// -120 (-120 for 0).
inline float meanSquareDb(float meanSquare) noexcept
{
    if (!(meanSquare > 0.0f))
        return -120.0f;
    return std::max(-120.0f, 3.0103f * std::log2(meanSquare)); // 10 log10
}

// Coefficient of a one-pole smoother for a time in seconds at a rate: e^(-1 / (t * rate)).
inline float onePole(float seconds, float rate) noexcept
{
    return std::exp(-1.0f / (seconds * rate));
}

// Zeroes NaN and infinite samples in the first n samples of channels [0, numChannels) of
// the buffer. A buffer flagged as cleared is left alone (its flag stays).
inline void zeroNonFiniteInput(juce::AudioBuffer<float>& buffer, int numChannels, int n) noexcept
{
    if (n <= 0 || buffer.hasBeenCleared())
        return;
    numChannels = std::min(numChannels, buffer.getNumChannels());
    for (int c = 0; c < numChannels; ++c)
        if (containsNonFinite(buffer.getReadPointer(c), n))
            zeroNonFinite(buffer.getWritePointer(c), n);
}

// The first two channels of a block, left and right (null for a mono buffer), after
// zeroNonFiniteInput over them.
struct StereoPointers
{
    float* left;
    float* right;
};
inline StereoPointers finiteStereoInput(juce::AudioBuffer<float>& buffer, int n) noexcept
{
    const int channels = std::min(buffer.getNumChannels(), 2);
    zeroNonFiniteInput(buffer, channels, n);
    return {buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : nullptr};
}

// Samples an effect may process: numSamples, cut to the buffer's length.
inline int blockLength(const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    return std::min(numSamples, buffer.getNumSamples());
}
} // namespace ovra::effectmath

namespace ovra::effectmath
{
// Smoother coefficient of a time in milliseconds at a rate, as the limiter, gate and
// ducker use it: e^(-1 / (max(t, 0.001) * 0.001 * rate)).
inline float millisecondsCoefficient(float milliseconds, float rate) noexcept
{
    return std::exp(-1.0f / (std::max(milliseconds, 0.001f) * 0.001f * rate));
}
} // namespace ovra::effectmath

namespace ovra::effectmath
{
// A choice parameter's index: the raw value rounded and clamped to 0..last; a magnitude of
// 1e9 or more (or NaN) counts as the first choice.
inline int choiceIndex(float raw, int last) noexcept
{
    if (!(std::abs(raw) < 1.0e9f))
        return 0;
    return std::clamp(static_cast<int>(std::lround(raw)), 0, last);
}

// The divisors of the tempo divisions "1/1", "1/2", "1/4", "1/8", "1/8t", "1/16", "1/16t",
// "1/32", "1/32t": a rate is bpm / divisor cycles per second, a time divisor / bpm seconds.
inline constexpr float tempoDivisors[9] = { 240.0f, 120.0f, 60.0f, 30.0f, 20.0f, 15.0f, 10.0f, 7.5f, 5.0f };

// A value to keep in a delay line or feedback state: clamped to -4..4, values below 1e-15 in
// magnitude stored as 0, and NaN or infinity stored as 0 so they never circulate.
inline float storable(float x) noexcept
{
    if (!std::isfinite(x))
        return 0.0f;
    x = std::clamp(x, -4.0f, 4.0f);
    return std::abs(x) < 1.0e-15f ? 0.0f : x;
}

// A state value flushed as above but not clamped; NaN or infinity become 0.
inline float flushed(float x) noexcept
{
    if (!std::isfinite(x))
        return 0.0f;
    return std::abs(x) < 1.0e-15f ? 0.0f : x;
}

inline float fraction(float x) noexcept
{
    return x - std::floor(x);
}

inline constexpr float twoPi = 6.283185307179586f;
} // namespace ovra::effectmath
