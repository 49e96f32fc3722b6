#include "dsp/LagrangeStream.h"

#include "dsp/VectorIntrinsics.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace ovra
{

void LagrangeStreamState::reset() noexcept
{
    std::fill(std::begin(history), std::end(history), 0.0f);
    position = 1.0;
}

namespace
{
// The float 1 / (j - k) of a factor, for the distances j - k that occur.
constexpr float lagrangeInverse(int distance) noexcept
{
    return 1.0f / static_cast<float>(distance);
}

// One output over y[0] (oldest) .. y[4] at offset t. A factor multiplied by 1 / 1 is the factor
// itself and by 1 / -1 its negation, exactly (t is finite), so those two are written so.
inline float lagrangeValue(const float* y, float t) noexcept
{
    const float d0 = -2.0f - t;
    const float d1 = -1.0f - t;
    const float d2 = 0.0f - t;
    const float d3 = 1.0f - t;
    const float d4 = 2.0f - t;
    float result = 0.0f;
    result += (((y[0] * d1) * (d2 * lagrangeInverse(2))) * (d3 * lagrangeInverse(3))) * (d4 * lagrangeInverse(4));
    result += (((y[1] * -d0) * d2) * (d3 * lagrangeInverse(2))) * (d4 * lagrangeInverse(3));
    result += (((y[2] * (d0 * lagrangeInverse(-2))) * -d1) * d3) * (d4 * lagrangeInverse(2));
    result += (((y[3] * (d0 * lagrangeInverse(-3))) * (d1 * lagrangeInverse(-2))) * -d2) * d4;
    result += (((y[4] * (d0 * lagrangeInverse(-4))) * (d1 * lagrangeInverse(-3))) * (d2 * lagrangeInverse(-2))) * -d3;
    return result;
}

// Takes the inputs an output needs: each whole step of the position is one more input.
inline void lagrangeAdvance(double& position, int& taken) noexcept
{
    while (position >= 1.0)
    {
        ++taken;
        position -= 1.0;
    }
}

#if defined(__SSE2__)
// Four outputs, lane by lane the arithmetic of lagrangeValue: windows w0..w3, offsets in t.
inline __m128 lagrangeValues(const float* w0, const float* w1, const float* w2, const float* w3, __m128 t) noexcept
{
    __m128 y0 = _mm_loadu_ps(w0);
    __m128 y1 = _mm_loadu_ps(w1);
    __m128 y2 = _mm_loadu_ps(w2);
    __m128 y3 = _mm_loadu_ps(w3);
    _MM_TRANSPOSE4_PS(y0, y1, y2, y3);
    const __m128 y4 = _mm_setr_ps(w0[4], w1[4], w2[4], w3[4]);

    const __m128 sign = _mm_set1_ps(-0.0f);
    const auto times = [](__m128 d, float c) { return _mm_mul_ps(d, _mm_set1_ps(c)); };
    const auto negated = [sign](__m128 d) { return _mm_xor_ps(d, sign); };
    const __m128 d0 = _mm_sub_ps(_mm_set1_ps(-2.0f), t);
    const __m128 d1 = _mm_sub_ps(_mm_set1_ps(-1.0f), t);
    const __m128 d2 = _mm_sub_ps(_mm_setzero_ps(), t);
    const __m128 d3 = _mm_sub_ps(_mm_set1_ps(1.0f), t);
    const __m128 d4 = _mm_sub_ps(_mm_set1_ps(2.0f), t);

    __m128 r = _mm_add_ps(_mm_setzero_ps(),
                          _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(y0, d1), times(d2, lagrangeInverse(2))),
                                                times(d3, lagrangeInverse(3))),
                                     times(d4, lagrangeInverse(4))));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(y1, negated(d0)), d2), times(d3, lagrangeInverse(2))),
                                 times(d4, lagrangeInverse(3))));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(y2, times(d0, lagrangeInverse(-2))), negated(d1)), d3),
                                 times(d4, lagrangeInverse(2))));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(y3, times(d0, lagrangeInverse(-3))),
                                                       times(d1, lagrangeInverse(-2))),
                                            negated(d2)),
                                 d4));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(y4, times(d0, lagrangeInverse(-4))),
                                                       times(d1, lagrangeInverse(-3))),
                                            times(d2, lagrangeInverse(-2))),
                                 negated(d3)));
    return r;
}
#endif

#if OVRA_WIDE_VECTORS
__attribute__((target("avx2"))) inline __m256 lagrangeTimes(__m256 d, float c) noexcept
{
    return _mm256_mul_ps(d, _mm256_set1_ps(c));
}

__attribute__((target("avx2"))) inline __m256 lagrangeNegated(__m256 d) noexcept
{
    return _mm256_xor_ps(d, _mm256_set1_ps(-0.0f));
}

// Eight outputs of one stream, lane by lane the arithmetic of lagrangeValue, each lane's five
// inputs gathered from its window (input + first[lane]) at offset t[lane].
__attribute__((target("avx2"))) inline __m256 lagrangeEight(const float* input, __m256i at, __m256 t) noexcept
{
    const __m256 y0 = _mm256_i32gather_ps(input, at, 4);
    const __m256 y1 = _mm256_i32gather_ps(input + 1, at, 4);
    const __m256 y2 = _mm256_i32gather_ps(input + 2, at, 4);
    const __m256 y3 = _mm256_i32gather_ps(input + 3, at, 4);
    const __m256 y4 = _mm256_i32gather_ps(input + 4, at, 4);

    const __m256 d0 = _mm256_sub_ps(_mm256_set1_ps(-2.0f), t);
    const __m256 d1 = _mm256_sub_ps(_mm256_set1_ps(-1.0f), t);
    const __m256 d2 = _mm256_sub_ps(_mm256_setzero_ps(), t);
    const __m256 d3 = _mm256_sub_ps(_mm256_set1_ps(1.0f), t);
    const __m256 d4 = _mm256_sub_ps(_mm256_set1_ps(2.0f), t);

    __m256 r = _mm256_add_ps(
        _mm256_setzero_ps(),
        _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(y0, d1), lagrangeTimes(d2, lagrangeInverse(2))),
                                    lagrangeTimes(d3, lagrangeInverse(3))),
                      lagrangeTimes(d4, lagrangeInverse(4))));
    r = _mm256_add_ps(r, _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(y1, lagrangeNegated(d0)), d2),
                                                     lagrangeTimes(d3, lagrangeInverse(2))),
                                       lagrangeTimes(d4, lagrangeInverse(3))));
    r = _mm256_add_ps(
        r, _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(y2, lagrangeTimes(d0, lagrangeInverse(-2))),
                                                     lagrangeNegated(d1)),
                                       d3),
                         lagrangeTimes(d4, lagrangeInverse(2))));
    r = _mm256_add_ps(r, _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(y3, lagrangeTimes(d0, lagrangeInverse(-3))),
                                                                   lagrangeTimes(d1, lagrangeInverse(-2))),
                                                     lagrangeNegated(d2)),
                                       d4));
    r = _mm256_add_ps(r, _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(y4, lagrangeTimes(d0, lagrangeInverse(-4))),
                                                                   lagrangeTimes(d1, lagrangeInverse(-3))),
                                                     lagrangeTimes(d2, lagrangeInverse(-2))),
                                       lagrangeNegated(d3)));
    return r;
}

// Eight outputs at a time of each stream from index i on; returns where it stopped (fewer
// than eight left). The position and the inputs taken move on output by output as in the
// narrow loop, once for all the streams.
template <int Streams>
__attribute__((target("avx2"))) int lagrangeWide(double& positionNow, int& takenNow, double ratio,
                                                 const float* const* inputs, float* const* outputs, int i,
                                                 int count) noexcept
{
    // Kept in registers while the lanes are laid out.
    double position = positionNow;
    int taken = takenNow;
    for (; i + 8 <= count; i += 8)
    {
        alignas(32) int32_t first[8];
        alignas(32) float offsets[8];
        for (int lane = 0; lane < 8; ++lane)
        {
            lagrangeAdvance(position, taken);
            first[lane] = taken - 5;
            offsets[lane] = static_cast<float>(position);
            position += ratio;
        }
        const __m256i at = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
        const __m256 t = _mm256_load_ps(offsets);
        for (int c = 0; c < Streams; ++c)
            _mm256_storeu_ps(outputs[c] + i, lagrangeEight(inputs[c], at, t));
    }
    positionNow = position;
    takenNow = taken;
    return i;
}

const bool lagrangeUsesWide = widevectors::available();
#endif
} // namespace

namespace
{
// The streams share their position (the first state's): each output's position and window
// are worked out once for all of them.
template <int Streams>
int lagrangeStreams(LagrangeStreamState* const* states, double ratio, const float* const* inputs,
                    float* const* outputs, int count) noexcept
{
    double position = states[0]->position;
    int taken = 0;
    int i = 0;
    // The outputs whose five inputs still reach into the history.
    for (; i < count; ++i)
    {
        double next = position;
        int nextTaken = taken;
        lagrangeAdvance(next, nextTaken);
        if (nextTaken >= 5)
            break;
        position = next;
        taken = nextTaken;
        for (int c = 0; c < Streams; ++c)
        {
            float window[5];
            for (int k = 0; k < 5; ++k)
                window[k] = taken + k < 5 ? states[c]->history[taken + k] : inputs[c][taken + k - 5];
            outputs[c][i] = lagrangeValue(window, static_cast<float>(position));
        }
        position += ratio;
    }
    // The rest read the input alone: the window of an output that has taken n inputs starts at
    // input[n - 5].
#if OVRA_WIDE_VECTORS
    if (lagrangeUsesWide)
        i = lagrangeWide<Streams>(position, taken, ratio, inputs, outputs, i, count);
#endif
#if defined(__SSE2__)
    for (; i + 4 <= count; i += 4)
    {
        int first[4];
        float t[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            lagrangeAdvance(position, taken);
            first[lane] = taken - 5;
            t[lane] = static_cast<float>(position);
            position += ratio;
        }
        for (int c = 0; c < Streams; ++c)
        {
            const float* in = inputs[c];
            _mm_storeu_ps(outputs[c] + i,
                          lagrangeValues(in + first[0], in + first[1], in + first[2], in + first[3], _mm_loadu_ps(t)));
        }
    }
#endif
    for (; i < count; ++i)
    {
        lagrangeAdvance(position, taken);
        for (int c = 0; c < Streams; ++c)
            outputs[c][i] = lagrangeValue(inputs[c] + (taken - 5), static_cast<float>(position));
        position += ratio;
    }

    // The five latest inputs: the history moved on by what was taken, then the input.
    for (int c = 0; c < Streams; ++c)
    {
        for (int k = 0; k < 5; ++k)
            states[c]->history[k] = taken + k < 5 ? states[c]->history[taken + k] : inputs[c][taken + k - 5];
        states[c]->position = position;
    }
    return taken;
}
} // namespace

int processLagrangeStream(LagrangeStreamState& state, double ratio, const float* input, float* output,
                          int count) noexcept
{
    LagrangeStreamState* states[1] = {&state};
    const float* inputs[1] = {input};
    float* outputs[1] = {output};
    return lagrangeStreams<1>(states, ratio, inputs, outputs, count);
}

int processLagrangeStreamPair(LagrangeStreamState& first, LagrangeStreamState& second, double ratio,
                              const float* firstInput, const float* secondInput, float* firstOutput,
                              float* secondOutput, int count) noexcept
{
    if (!(first.position == second.position) || firstOutput == secondOutput)
    {
        const int taken = processLagrangeStream(first, ratio, firstInput, firstOutput, count);
        processLagrangeStream(second, ratio, secondInput, secondOutput, count);
        return taken;
    }
    LagrangeStreamState* states[2] = {&first, &second};
    const float* inputs[2] = {firstInput, secondInput};
    float* outputs[2] = {firstOutput, secondOutput};
    return lagrangeStreams<2>(states, ratio, inputs, outputs, count);
}

} // namespace ovra
