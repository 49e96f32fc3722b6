#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra
{
// The voice's 12-bit converter stage: a sample is clamped to -1..1 (NaN gives 0), rounded to
// a 16-bit code, cut to its top 12 bits, and leaves at that code's level with the code's
// static error from the converter model's table.
namespace converterstage
{
// Samples convertAll takes at a time.
constexpr int maxRun = 256;

// Round to nearest, ties to even, for |x| < 2^22: adding and removing 1.5 * 2^23 leaves
// the float rounded in the default rounding mode.
inline float roundToNearestEven(float x) noexcept
{
    constexpr float shifter = 12582912.0f;
    const float shifted = x + shifter;
    return shifted - shifter;
}

// The 12-bit code (-2048..2047) of a sample.
inline int code(float value) noexcept
{
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
    int c = static_cast<int>(roundToNearestEven(clamped * 32768.0f));
    c = std::clamp(c, -32768, 32767);
    return c >> 4;
}

// The stage's output for a code, from the converter model's error table (4096 entries,
// indexed by code + 2048).
inline float level(const float* table, int c) noexcept
{
    return (static_cast<float>(c) + table[c + 2048]) / 2048.0f;
}

// values[k] through the stage, in place (n at most maxRun): the codes four at a time (the
// same clamp, rounding and shift as code()), then each code's level, from levels when given
// (levels[c + 2048] == level(table, c)), else from the table.
inline void convertAll(const float* table, const float* levels, float* values, int n) noexcept
{
    int codes[maxRun];
    int k = 0;
#if defined(__SSE2__)
    const __m128 low = _mm_set1_ps(-1.0f);
    const __m128 high = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(32768.0f);
    const __m128 shifter = _mm_set1_ps(12582912.0f);
    const __m128i top = _mm_set1_epi32(32767);
    for (; k + 4 <= n; k += 4)
    {
        __m128 v = _mm_loadu_ps(values + k);
        v = _mm_and_ps(v, _mm_cmpord_ps(v, v)); // NaN gives 0
        v = _mm_min_ps(_mm_max_ps(v, low), high);
        v = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(v, scale), shifter), shifter);
        __m128i c = _mm_cvttps_epi32(v);
        // Only +1.0 rounds above the top code: the comparison's -1 takes it back to 32767.
        c = _mm_add_epi32(c, _mm_cmpgt_epi32(c, top));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + k), _mm_srai_epi32(c, 4));
    }
#endif
    for (; k < n; ++k)
        codes[k] = code(values[k]);
    if (levels != nullptr)
        for (k = 0; k < n; ++k)
            values[k] = levels[codes[k] + 2048];
    else
        for (k = 0; k < n; ++k)
            values[k] = level(table, codes[k]);
}

// The stage's level of every code for the converter model's error table (identical for every
// model: its errors come from a fixed seed). Built on first use; call it first from the
// message thread.
const std::array<float, 4096>& modelLevels();

// A sound with every sample through the stage (the sound's "converted twin"), so that voices
// reading it at whole steps skip the per-sample conversion. Null for sounds longer than
// maxTwinFrames, which keep converting as they play. Any thread but the audio thread
// (allocates). shouldStop, when given, is asked
// between runs of samples: when it answers true the twin is abandoned and null comes back.
constexpr int maxTwinFrames = 1 << 22;
std::unique_ptr<juce::AudioBuffer<float>> makeConvertedTwin(const juce::AudioBuffer<float>& sound,
                                                            const std::function<bool()>& shouldStop = {});
} // namespace converterstage
} // namespace ovra
