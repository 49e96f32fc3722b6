#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

namespace ovra
{
// The state of one second-order section of the left and of the right channel, in lanes 0
// and 1 of a vector (lanes 2 and 3 hold 0), for filters that run both channels side by side.
// Each lane holds exactly what its channel's scalar section holds.
struct SectionPairLanes
{
    __m128 x1, x2, y1, y2;

    // Section: anything with float members x1, x2, y1 and y2.
    template <typename Section>
    SectionPairLanes(const Section& left, const Section& right)
        : x1(_mm_setr_ps(left.x1, right.x1, 0.0f, 0.0f)),
          x2(_mm_setr_ps(left.x2, right.x2, 0.0f, 0.0f)),
          y1(_mm_setr_ps(left.y1, right.y1, 0.0f, 0.0f)),
          y2(_mm_setr_ps(left.y2, right.y2, 0.0f, 0.0f))
    {
    }

    // Moves the history on by one sample with input x and output y, and returns y. A lane
    // whose output is not finite is cleared and gives 0, as the scalar section does.
    __m128 advance(__m128 x, __m128 y) noexcept
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        // y - y is 0 exactly when y is finite. Rare, so a branch: the next sample need not
        // wait for the test.
        const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(y, y), _mm_setzero_ps());
        if (_mm_movemask_ps(finite) != 0xf) [[unlikely]]
        {
            y = _mm_and_ps(y, finite);
            x2 = _mm_and_ps(x2, finite);
            x1 = _mm_and_ps(x1, finite);
            y2 = _mm_and_ps(y2, finite);
            y1 = y;
        }
        return y;
    }

    template <typename Section>
    void store(Section& left, Section& right) const noexcept
    {
        alignas(16) float v[4][4];
        _mm_store_ps(v[0], x1);
        _mm_store_ps(v[1], x2);
        _mm_store_ps(v[2], y1);
        _mm_store_ps(v[3], y2);
        left.x1 = v[0][0];
        right.x1 = v[0][1];
        left.x2 = v[1][0];
        right.x2 = v[1][1];
        left.y1 = v[2][0];
        right.y1 = v[2][1];
        left.y2 = v[3][0];
        right.y2 = v[3][1];
    }
};
} // namespace ovra
#endif
