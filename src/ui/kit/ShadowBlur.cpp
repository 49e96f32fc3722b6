#include "ui/kit/ShadowBlur.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra::ui
{
namespace
{
// One pixel of a pass: the rounded mean of three.
inline std::uint8_t meanOf(std::uint32_t before, std::uint32_t self, std::uint32_t after) noexcept
{
    return (std::uint8_t)((before + self + after + 1) / 3);
}

#if defined(__SSE2__)
// Sixteen pixels of a pass at once. The sums reach 766 at most, and for those the high half of
// sum * 21846 is sum / 3 rounded down.
inline __m128i meanOf16(__m128i before, __m128i self, __m128i after) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i third = _mm_set1_epi16((short)21846);
    const __m128i low = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(before, zero), _mm_unpacklo_epi8(self, zero)),
                                      _mm_add_epi16(_mm_unpacklo_epi8(after, zero), one));
    const __m128i high = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(before, zero), _mm_unpackhi_epi8(self, zero)),
                                       _mm_add_epi16(_mm_unpackhi_epi8(after, zero), one));
    return _mm_packus_epi16(_mm_mulhi_epu16(low, third), _mm_mulhi_epu16(high, third));
}

inline __m128i load16(const std::uint8_t* p) noexcept
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void store16(std::uint8_t* p, __m128i v) noexcept
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
#endif

// One pass along a row kept with a zero on either side: to[i] from from[i - 1], from[i] and
// from[i + 1] for i in 1 to count, the zeros standing for the neighbours an end lacks.
void rowPass(const std::uint8_t* from, std::uint8_t* to, int count) noexcept
{
    int i = 1;
#if defined(__SSE2__)
    for (; i + 16 <= count + 1; i += 16)
        store16(to + i, meanOf16(load16(from + i - 1), load16(from + i), load16(from + i + 1)));
#endif
    for (; i <= count; ++i)
        to[i] = meanOf(from[i - 1], from[i], from[i + 1]);
}

// One pass along every column: row by row, each from the row above as it was before this pass
// (kept in `above`), itself and the row below (not yet changed).
void columnPass(const juce::Image::BitmapData& shape, std::uint8_t* above) noexcept
{
    const int width = shape.width;
    std::memset(above, 0, (size_t)width);
    for (int y = 0; y < shape.height; ++y)
    {
        std::uint8_t* row = shape.getLinePointer(y);
        const std::uint8_t* below = y + 1 < shape.height ? shape.getLinePointer(y + 1) : nullptr;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 16 <= width; x += 16)
        {
            const __m128i self = load16(row + x);
            const __m128i after = below != nullptr ? load16(below + x) : _mm_setzero_si128();
            store16(row + x, meanOf16(load16(above + x), self, after));
            store16(above + x, self);
        }
#endif
        for (; x < width; ++x)
        {
            const std::uint8_t self = row[x];
            row[x] = meanOf(above[x], self, below != nullptr ? below[x] : 0u);
            above[x] = self;
        }
    }
}
} // namespace

void blurShadowShape(const juce::Image::BitmapData& shape, int repetitions)
{
    if (repetitions <= 0 || shape.width < 3 || shape.height < 3)
        return;
    const int width = shape.width;
    // Two copies of a row with a zero either side, passed back and forth.
    std::vector<std::uint8_t> rows(2 * (size_t)(width + 2), 0);
    std::uint8_t* a = rows.data();
    std::uint8_t* b = rows.data() + width + 2;
    for (int y = 0; y < shape.height; ++y)
    {
        std::uint8_t* line = shape.getLinePointer(y);
        std::memcpy(a + 1, line, (size_t)width);
        for (int i = 0; i < repetitions; ++i)
        {
            rowPass(a, b, width);
            std::swap(a, b);
        }
        std::memcpy(line, a + 1, (size_t)width);
    }
    for (int i = 0; i < repetitions; ++i)
        columnPass(shape, b);
}
} // namespace ovra::ui
