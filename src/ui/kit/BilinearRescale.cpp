#include "ui/kit/BilinearRescale.h"

#include "ui/kit/RowBands.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovra::ui
{
namespace
{
// The framework's stepping of a fixed-point coordinate (1/256 pixel) along a span of pixels:
// from n1 to n2 in `steps` steps, spreading the remainder as Bresenham does.
class FixedPointSteps
{
public:
    FixedPointSteps(int n1, int n2, int steps, int offset) noexcept
        : mSteps(steps)
        , mStep((n2 - n1) / steps)
        , mRemainder((n2 - n1) % steps)
        , mModulo(mRemainder)
        , mValue(n1 + offset)
    {
        if (mModulo <= 0)
        {
            mModulo += mSteps;
            mRemainder += mSteps;
            --mStep;
        }
        mModulo -= mSteps;
    }

    int next() noexcept
    {
        const int value = mValue;
        mModulo += mRemainder;
        mValue += mStep;
        // Without a branch: the carry comes at no pattern a predictor could learn.
        const int carry = mModulo > 0 ? 1 : 0;
        mModulo -= mSteps & -carry;
        mValue += carry;
        return value;
    }

private:
    int mSteps;
    int mStep;
    int mRemainder;
    int mModulo;
    int mValue;
};

// Weighs two rows of bytes into one, byte by byte: out[k] = (256 - subY) x upper[k] + subY x
// lower[k], into 32-bit or 16-bit values. Every sum fits 16 bits (at most 256 x 255), so SSE2
// weighs sixteen bytes at a time in 16-bit lanes, exactly.
template <typename Value>
void weighTwoRows(const std::uint8_t* upper, const std::uint8_t* lower, std::uint32_t subY, Value* out,
                      int count) noexcept
{
    static_assert(sizeof(Value) == 2 || sizeof(Value) == 4);
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i upperWeight = _mm_set1_epi16((short)(256 - subY));
    const __m128i lowerWeight = _mm_set1_epi16((short)subY);
    for (; k + 16 <= count; k += 16)
    {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k));
        const __m128i first = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(u, zero), upperWeight),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(l, zero), lowerWeight));
        const __m128i second = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(u, zero), upperWeight),
                                             _mm_mullo_epi16(_mm_unpackhi_epi8(l, zero), lowerWeight));
        auto* to = reinterpret_cast<__m128i*>(out + k);
        if constexpr (sizeof(Value) == 2)
        {
            _mm_storeu_si128(to, first);
            _mm_storeu_si128(to + 1, second);
        }
        else
        {
            _mm_storeu_si128(to, _mm_unpacklo_epi16(first, zero));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(first, zero));
            _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(second, zero));
            _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(second, zero));
        }
    }
#endif
    for (; k < count; ++k)
        out[k] = (Value)((256 - subY) * upper[k] + subY * lower[k]);
}

// One pixel's bytes from its two weighed columns, the second weighed subX in 256.
template <int channels, typename Value>
inline void weighTwoColumns(std::uint8_t* bytes, const Value* v, std::uint32_t subX) noexcept
{
    const auto first = 256 - subX;
    bytes[0] = (std::uint8_t)((256 * 128 + first * v[0] + subX * v[channels]) >> 16);
    if constexpr (channels == 1)
        return;
    bytes[1] = (std::uint8_t)((256 * 128 + first * v[1] + subX * v[channels + 1]) >> 16);
    bytes[2] = (std::uint8_t)((256 * 128 + first * v[2] + subX * v[channels + 2]) >> 16);
    if constexpr (channels == 4)
        bytes[3] = (std::uint8_t)((256 * 128 + first * v[3] + subX * v[channels + 3]) >> 16);
}

#if defined(__SSE2__)
// Eight rounded weighings of 16-bit values in 16-bit words: (256 x 128 + a x wa + b x wb) >> 16
// for each lane, the products taken in full 32 bits (a weighed value is at most 256 x 255) and
// the results at most 255, which the signed pack keeps as they are.
inline __m128i weighEightPairs(__m128i a, __m128i wa, __m128i b, __m128i wb) noexcept
{
    const __m128i half = _mm_set1_epi32(256 * 128);
    const __m128i aLow = _mm_mullo_epi16(a, wa);
    const __m128i aHigh = _mm_mulhi_epu16(a, wa);
    const __m128i bLow = _mm_mullo_epi16(b, wb);
    const __m128i bHigh = _mm_mulhi_epu16(b, wb);
    const __m128i first = _mm_srli_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(aLow, aHigh), _mm_unpacklo_epi16(bLow, bHigh)), half), 16);
    const __m128i second = _mm_srli_epi32(
        _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(aLow, aHigh), _mm_unpackhi_epi16(bLow, bHigh)), half), 16);
    return _mm_packs_epi32(first, second);
}
#endif

// One row of bytes from two rows of a texture each weighed along the row (as weighTwoColumns
// weighs, without its rounding and shift): out[k] = (256 x 128 + (256 - subY) x upper[k] + subY x
// lower[k]) >> 16, the sum weighTwoColumns makes of the same four pixels and weights, taken in the
// other order. A weighed value is at most 256 x 255, so it fits 16 bits and SSE2 multiplies eight
// at a time into their full 32-bit products.
void weighTwoWeighedRows(const std::uint16_t* upper, const std::uint16_t* lower, std::uint32_t subY, std::uint8_t* out,
                         int count) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    const __m128i upperWeight = _mm_set1_epi16((short)(256 - subY));
    const __m128i lowerWeight = _mm_set1_epi16((short)subY);
    const auto weighEight = [&](int at)
    {
        return weighEightPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + at)), upperWeight,
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + at)), lowerWeight);
    };
    for (; k + 16 <= count; k += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(weighEight(k), weighEight(k + 8)));
#endif
    for (; k < count; ++k)
        out[k] = (std::uint8_t)((256 * 128 + (256 - subY) * upper[k] + subY * lower[k]) >> 16);
}

// A run of pixels that read neighbouring columns one after another, byte by byte: out[k] = (256 x
// 128 + (256 - w[k]) x v[k] + w[k] x v[k + step]) >> 16, with v the weighed columns from the run's
// first, step the bytes of one pixel and w each byte's pixel's weight: what weighTwoColumns gives
// each pixel of the run, eight bytes at a time.
void weighColumnRun(const std::uint16_t* v, int step, const std::uint16_t* w, std::uint8_t* out, int count) noexcept
{
    int k = 0;
#if defined(__SSE2__)
    const __m128i whole = _mm_set1_epi16(256);
    for (; k + 8 <= count; k += 8)
    {
        const __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + k));
        const __m128i words = weighEightPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + k)),
                                              _mm_sub_epi16(whole, wb),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + k + step)), wb);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(words, words));
    }
#endif
    for (; k < count; ++k)
        out[k] = (std::uint8_t)((256 * 128 + (256u - w[k]) * v[k] + (std::uint32_t)w[k] * v[k + step]) >> 16);
}

// Where a span of pixels from (x, y) starts and ends in the source, in 1/256 pixel: the inverse
// transform of its first pixel's centre and of the centre just past its last, as the renderer
// steps along a span.
struct SpanEnds
{
    int x1;
    int y1;
    int x2;
    int y2;
};

SpanEnds spanEndsOf(const juce::AffineTransform& inverse, int x, float rowCentre, int numPixels) noexcept
{
    float x1 = (float)x + 0.5f;
    float y1 = rowCentre;
    float x2 = x1 + (float)numPixels;
    float y2 = y1;
    inverse.transformPoints(x1, y1, x2, y2);
    return {(int)(x1 * 256.0f), (int)(y1 * 256.0f), (int)(x2 * 256.0f), (int)(y2 * 256.0f)};
}

// Fills the spans of an edge table with the source resampled as the framework's transformed image
// fill does at its bilinear quality: the inverse transform maps pixel centres to the source, the
// four (at an edge two, at a corner one) nearest source pixels are weighed in 1/256 steps, and
// each span is blended as that fill blends it (an ARGB source into a picture that starts empty, as
// the framework's own; an RGB source, opaque, over whatever the picture holds). Pixel is the
// picture's and the source's pixel type; each byte is weighed on its own, as the framework does.
// A single-channel source is only weighed into spans (generateSpan), as a clip to its alpha is.
template <typename Pixel>
class BilinearSpans
{
public:
    static constexpr int channels = (int)sizeof(Pixel);
    static_assert(channels == 1 || channels == 3 || channels == 4);

    BilinearSpans(const juce::Image::BitmapData& dest, const juce::Image::BitmapData& src,
                  const juce::AffineTransform& transform)
        : mDest(dest)
        , mSrc(src)
        , mInverse(transform.inverted())
        , mMaxX(src.width - 1)
        , mMaxY(src.height - 1)
        , mAlongRowsFirst(std::abs(mInverse.mat11) < 0.8f)
    {
    }

    void setEdgeTableYPos(int y) noexcept
    {
        mY = y;
        mLine = reinterpret_cast<Pixel*>(mDest.getLinePointer(y));
    }

    void handleEdgeTablePixel(int x, int alphaLevel) noexcept
    {
        Pixel p;
        generate(&p, x, 1);
        mLine[x].blend(p, (std::uint32_t)alphaLevel);
    }

    void handleEdgeTablePixelFull(int x) noexcept
    {
        Pixel p;
        generate(&p, x, 1);
        mLine[x].blend(p, 256u);
    }

    void handleEdgeTableLine(int x, int width, int alphaLevel) noexcept
    {
        auto* dest = mLine + x;
        if (alphaLevel >= 0xfe)
        {
            // Blending over the empty picture (or an opaque source over any) copies: the span
            // goes straight in.
            generate(dest, x, width);
            return;
        }
        if ((int)mSpan.size() < width)
            mSpan.resize((size_t)width);
        generate(mSpan.data(), x, width);
        for (int i = 0; i < width; ++i)
            dest[i].blend(mSpan[(size_t)i], (std::uint32_t)alphaLevel);
    }

    void handleEdgeTableLineFull(int x, int width) noexcept { handleEdgeTableLine(x, width, 255); }

    // The source weighed for the span of `width` pixels from (x, y), as the fill weighs it.
    void generateSpan(Pixel* out, int x, int y, int width) noexcept
    {
        mY = y;
        generate(out, x, width);
    }

private:
    // Writes each byte of a pixel from the weighing of that byte.
    template <typename Weigh>
    static void store(Pixel& pixel, Weigh&& weigh) noexcept
    {
        auto* bytes = reinterpret_cast<std::uint8_t*>(&pixel);
        for (int c = 0; c < channels; ++c)
            bytes[c] = (std::uint8_t)weigh(c);
    }

    void generate(Pixel* out, int x, int numPixels) noexcept
    {
        const auto ends = spanEndsOf(mInverse, x, (float)mY + 0.5f, numPixels);
        FixedPointSteps xs(ends.x1, ends.x2, numPixels, -128);
        const int rowY = ends.y1 - 128;
        if (ends.y1 == ends.y2 && juce::isPositiveAndBelow(rowY >> 8, mMaxY) && ends.x2 >= ends.x1)
        {
            generateAlongRow(out, xs, numPixels, rowY, ends.x2 - 128);
            return;
        }
        FixedPointSteps ys(ends.y1, ends.y2, numPixels, -128);
        // Locals, so that the stores below are not taken to touch them.
        const std::uint8_t* const data = mSrc.data;
        const int pixel = mSrc.pixelStride;
        const int line = mSrc.lineStride;
        const int maxX = mMaxX;
        const int maxY = mMaxY;
        const auto at = [=](int px, int py) { return data + py * line + px * pixel; };
        for (int i = 0; i < numPixels; ++i)
        {
            const int hiX = xs.next();
            const int hiY = ys.next();
            int loX = hiX >> 8;
            int loY = hiY >> 8;
            const auto subX = (std::uint32_t)(hiX & 255);
            const auto subY = (std::uint32_t)(hiY & 255);
            if (juce::isPositiveAndBelow(loX, maxX))
            {
                if (juce::isPositiveAndBelow(loY, maxY))
                {
                    const auto* s = at(loX, loY);
                    const auto* t = s + line;
                    const std::uint32_t w00 = (256 - subX) * (256 - subY);
                    const std::uint32_t w10 = subX * (256 - subY);
                    const std::uint32_t w11 = subX * subY;
                    const std::uint32_t w01 = (256 - subX) * subY;
                    store(out[i], [&](int c) {
                        return (256 * 128 + w00 * s[c] + w10 * s[pixel + c] + w11 * t[pixel + c] + w01 * t[c]) >>
                               16;
                    });
                    continue;
                }
                // At the top or bottom edge.
                const auto* s = at(loX, loY < 0 ? 0 : maxY);
                store(out[i], [&](int c) { return (128 + (256 - subX) * s[c] + subX * s[pixel + c]) >> 8; });
                continue;
            }
            if (juce::isPositiveAndBelow(loY, maxY))
            {
                // At the left or right edge.
                const auto* s = at(loX < 0 ? 0 : maxX, loY);
                store(out[i], [&](int c) { return (128 + (256 - subY) * s[c] + subY * s[line + c]) >> 8; });
                continue;
            }
            // In a corner: the nearest pixel.
            loX = juce::jlimit(0, maxX, loX);
            loY = juce::jlimit(0, maxY, loY);
            const auto* s = at(loX, loY);
            store(out[i], [&](int c) { return (std::uint32_t)s[c]; });
        }
    }

    // A span that keeps to one pair of source rows (a scale without rotation, the rows inside the
    // source): each source column's two pixels are weighed once, (256 - subY) x upper + subY x
    // lower, and each pixel then weighs two columns; the integer sums are the framework's own. At
    // the left and right edges the renderer takes the column's own two pixels, (128 + v) >> 8,
    // which is the same sum with the second column weighed 0: (256 x 128 + 256 x v) >> 16.
    void generateAlongRow(Pixel* out, FixedPointSteps xs, int numPixels, int hiY, int lastHiX) noexcept
    {
        const int loY = hiY >> 8;
        const auto subY = (std::uint32_t)(hiY & 255);
        const std::uint8_t* const upper = mSrc.data + loY * mSrc.lineStride;
        const std::uint8_t* const lower = upper + mSrc.lineStride;
        const int pixel = mSrc.pixelStride;
        const int maxX = mMaxX;
        auto& steps = stepsAlong(xs, numPixels, lastHiX);
        if (steps.alongRowsFirst)
        {
            // An enlargement reads each pair of source rows for several rows of pixels: each
            // source row is weighed along the span once, for every row that reads it, and each
            // row then weighs its two weighed rows. The sums are the same four products.
            if (steps.upperRow != loY)
            {
                if (steps.lowerRow == loY)
                {
                    std::swap(steps.alongUpper, steps.alongLower);
                    std::swap(steps.upperRow, steps.lowerRow);
                }
                else
                {
                    weighAlong(steps, upper, steps.alongUpper);
                    steps.upperRow = loY;
                }
            }
            if (steps.lowerRow != loY + 1)
            {
                weighAlong(steps, lower, steps.alongLower);
                steps.lowerRow = loY + 1;
            }
            weighTwoWeighedRows(steps.alongUpper.data(), steps.alongLower.data(), subY,
                                reinterpret_cast<std::uint8_t*>(out), channels * numPixels);
            return;
        }
        // One column to spare past the last: the edges read it weighed 0.
        if ((int)mColumns.size() < channels * (maxX + 2))
            mColumns.resize((size_t)(channels * (maxX + 2)));
        std::uint16_t* const columns = mColumns.data();
        // The columns the span reads, from its first step to past its last (the steps only grow).
        const int from = steps.from;
        const int to = steps.to;
        if (pixel == channels)
        {
            // The pixels lie side by side: one run of bytes.
            weighTwoRows(upper + channels * from, lower + channels * from, subY, columns + channels * from,
                           channels * (to + 1 - from));
        }
        else
            for (int x = from; x <= to; ++x)
                for (int c = 0; c < channels; ++c)
                    columns[channels * x + c] =
                        (std::uint16_t)((256 - subY) * upper[x * pixel + c] + subY * lower[x * pixel + c]);
        const int* const at = steps.column.data();
        const std::uint32_t* const weight = steps.weight.data();
        auto* const bytes = reinterpret_cast<std::uint8_t*>(out);
        const auto onePixel = [&](int i)
        { weighTwoColumns<channels>(bytes + channels * i, columns + at[i], weight[(size_t)i]); };
        int i = 0;
        for (const auto& run : steps.runs)
        {
            for (; i < run.first; ++i)
                onePixel(i);
            weighColumnRun(columns + at[run.first], channels, steps.byteWeight.data() + channels * run.first,
                           bytes + channels * run.first, channels * (run.second - run.first));
            i = run.second;
        }
        for (; i < numPixels; ++i)
            onePixel(i);
    }

    // Where each pixel of a span reads its columns (as an index into the weighed columns, the
    // edges clamped to the first or last column) and how far the second weighs (0 at the edges);
    // the runs [first, second) of pixels each of which reads the columns just past the last one's
    // (as near the picture's own size most of a span does), and each byte's pixel's weight for them.
    // For an enlargement, the last two source rows weighed along the span (which rows, -1 for
    // none).
    struct Steps
    {
        int count = -1;
        int first = 0;
        int last = 0;
        int from = 0;
        int to = 0;
        std::vector<int> column;
        std::vector<std::uint32_t> weight;
        std::vector<std::pair<int, int>> runs;
        std::vector<std::uint16_t> byteWeight;
        bool alongRowsFirst = false;
        int upperRow = -1;
        int lowerRow = -1;
        std::vector<std::uint16_t> alongUpper;
        std::vector<std::uint16_t> alongLower;
    };

    // One source row weighed along the span, byte by byte: (256 - w) x the pixel's column + w x
    // the next one's, at most 256 x 255; at an edge, where w is 0, the column alone (its
    // neighbour is not read: it may lie past the picture).
    void weighAlong(const Steps& steps, const std::uint8_t* row,
                    std::vector<std::uint16_t>& along) const noexcept
    {
        const int pixel = mSrc.pixelStride;
        auto* h = along.data();
        for (int i = 0; i < steps.count; ++i, h += channels)
        {
            const auto subX = steps.weight[(size_t)i];
            const auto* s = row + (steps.column[(size_t)i] / channels) * pixel;
            const auto* t = subX != 0 ? s + pixel : s;
            const auto first = 256 - subX;
            for (int c = 0; c < channels; ++c)
                h[c] = (std::uint16_t)(first * s[c] + subX * t[c]);
        }
    }
    // Runs shorter than this are weighed a pixel at a time.
    static constexpr int shortestRun = 8;
    // Spans shorter than this (a pixel at a soft edge) are weighed as they come.
    static constexpr int shortestAlongRowsSpan = 16;

    // The steps of a span: the same for every row of a span that starts and ends alike, so worked
    // out once for the spans a row holds (the parts of a row either side of what is left out, and
    // the pixels of soft edges between them, a dozen or more around the machine's corners).
    Steps& stepsAlong(const FixedPointSteps& first, int numPixels, int lastHiX)
    {
        const int firstHiX = FixedPointSteps(first).next();
        for (auto& known : mSteps)
            if (known.count == numPixels && known.first == firstHiX && known.last == lastHiX)
                return known;
        auto& steps = mSteps[mNextSteps];
        mNextSteps = (mNextSteps + 1) % mSteps.size();
        steps.count = numPixels;
        steps.first = firstHiX;
        steps.last = lastHiX;
        steps.upperRow = -1;
        steps.lowerRow = -1;
        steps.alongRowsFirst = mAlongRowsFirst && numPixels >= shortestAlongRowsSpan;
        if (steps.alongRowsFirst)
        {
            steps.alongUpper.resize((size_t)(channels * numPixels));
            steps.alongLower.resize((size_t)(channels * numPixels));
        }
        steps.from = juce::jlimit(0, mMaxX, firstHiX >> 8);
        steps.to = juce::jlimit(0, mMaxX, (lastHiX >> 8) + 1);
        steps.column.resize((size_t)numPixels);
        steps.weight.resize((size_t)numPixels);
        FixedPointSteps xs = first;
        for (int i = 0; i < numPixels; ++i)
        {
            const int hiX = xs.next();
            const int loX = hiX >> 8;
            const bool inside = juce::isPositiveAndBelow(loX, mMaxX);
            steps.column[(size_t)i] = channels * (inside ? loX : (loX < 0 ? 0 : mMaxX));
            steps.weight[(size_t)i] = inside ? (std::uint32_t)(hiX & 255) : 0u;
        }
        steps.runs.clear();
        steps.byteWeight.resize((size_t)(channels * numPixels));
        for (int i = 0; i < numPixels; ++i)
            for (int c = 0; c < channels; ++c)
                steps.byteWeight[(size_t)(channels * i + c)] = (std::uint16_t)steps.weight[(size_t)i];
        for (int start = 0; start < numPixels;)
        {
            int end = start + 1;
            while (end < numPixels && steps.column[(size_t)end] == steps.column[(size_t)end - 1] + channels)
                ++end;
            if (end - start >= shortestRun)
                steps.runs.emplace_back(start, end);
            start = end;
        }
        return steps;
    }

    const juce::Image::BitmapData& mDest;
    const juce::Image::BitmapData& mSrc;
    const juce::AffineTransform mInverse;
    const int mMaxX;
    const int mMaxY;
    // Whether the picture is enlarged enough (over 1.25 times down the rows) that weighing
    // each source row along a span once pays for the second pass.
    const bool mAlongRowsFirst;
    int mY = 0;
    Pixel* mLine = nullptr;
    std::vector<Pixel> mSpan;
    std::vector<std::uint16_t> mColumns;
    std::array<Steps, 32> mSteps;
    size_t mNextSteps = 0;
};

std::atomic<int> frameworkResamplingScopes{0};
std::atomic<int> rowBandDraws{0};

// Whether the renderer takes the transform for a translation and copies pixels instead of
// weighing them: when it is that near one and lands within an eighth of a pixel of whole ones (at
// the bilinear quality).
bool rendererCopiesThrough(const juce::AffineTransform& transform) noexcept
{
    constexpr float tolerance = 0.002f;
    const bool nearTranslation = std::abs(transform.mat01) < tolerance && std::abs(transform.mat10) < tolerance &&
                                 std::abs(transform.mat00 - 1.0f) < tolerance &&
                                 std::abs(transform.mat11 - 1.0f) < tolerance;
    const int tx = (int)(transform.getTranslationX() * 256.0f);
    const int ty = (int)(transform.getTranslationY() * 256.0f);
    return nearTranslation && ((tx | ty) & 224) == 0;
}

// Whether a tiled fill through the transform is one of those filled here: the renderer weighs the
// texture (no translation it copies pixels through), without rotation or mirroring.
bool weighsTiledThrough(const juce::AffineTransform& transform) noexcept
{
    return frameworkResamplingScopes.load() == 0 && transform.mat01 == 0.0f && transform.mat10 == 0.0f &&
           transform.mat00 > 0.0f && transform.mat11 > 0.0f && std::isfinite(transform.mat00) &&
           std::isfinite(transform.mat11) && std::isfinite(transform.mat02) && std::isfinite(transform.mat12) &&
           !rendererCopiesThrough(transform);
}

// Where each pixel of a span lands in a texture tiled from the origin: its column (wrapped into
// the texture) and its fraction of a column in 1/256 steps, as the framework's tiled fill steps.
struct TiledColumns
{
    std::vector<int> column;
    std::vector<std::uint32_t> fraction;
};

TiledColumns tiledColumnsFor(const juce::AffineTransform& inverse, int x, int width, float rowCentre, int textureWidth)
{
    const auto ends = spanEndsOf(inverse, x, rowCentre, width);
    FixedPointSteps xs(ends.x1, ends.x2, width, -128);
    TiledColumns columns;
    columns.column.resize((size_t)width);
    columns.fraction.resize((size_t)width);
    for (int i = 0; i < width; ++i)
    {
        const int hi = xs.next();
        columns.column[(size_t)i] = juce::negativeAwareModulo(hi >> 8, textureWidth);
        columns.fraction[(size_t)i] = (std::uint32_t)(hi & 255);
    }
    return columns;
}

// Fills the spans of an edge table with a texture tiled from the origin into an empty ARGB
// picture, as the renderer's tiled transformed fill does at its bilinear quality: each span steps
// through the texture from its own first pixel centre, the pixels inside the texture weigh four
// neighbours (the last row and column take the nearest pixel, which tiling leaves without one),
// and each span is blended as that fill blends it. Only the rows [top, bottom) are drawn; the
// transform has no rotation, so every pixel of a row reads the same two rows of the texture,
// weighed once per row.
template <typename Pixel>
class TiledCoveredSpans
{
public:
    static constexpr int channels = (int)sizeof(Pixel);
    static_assert(channels == 3 || channels == 4);

    TiledCoveredSpans(const juce::Image::BitmapData& dest, int top, int bottom, const juce::Image::BitmapData& src,
                      const juce::AffineTransform& transform)
        : mDest(dest)
        , mSrc(src)
        , mInverse(transform.inverted())
        , mTop(top)
        , mBottom(bottom)
        , mMaxX(src.width - 1)
        , mMaxY(src.height - 1)
        , mColumns((size_t)(channels * (src.width + 2)))
    {
    }

    void setEdgeTableYPos(int y) noexcept
    {
        mY = y;
        mInside = y >= mTop && y < mBottom;
        mLine = reinterpret_cast<juce::PixelARGB*>(mDest.getLinePointer(y));
        mWeighed = false;
    }

    void handleEdgeTablePixel(int x, int alphaLevel) noexcept
    {
        if (!mInside)
            return;
        Pixel p;
        generate(&p, x, 1);
        mLine[x].blend(p, (std::uint32_t)alphaLevel);
    }

    void handleEdgeTablePixelFull(int x) noexcept
    {
        if (!mInside)
            return;
        Pixel p;
        generate(&p, x, 1);
        mLine[x].blend(p, 256u);
    }

    void handleEdgeTableLine(int x, int width, int alphaLevel) noexcept
    {
        if (!mInside)
            return;
        if ((int)mSpan.size() < width)
            mSpan.resize((size_t)width);
        generate(mSpan.data(), x, width);
        auto* dest = mLine + x;
        if (alphaLevel < 0xfe)
            for (int i = 0; i < width; ++i)
                dest[i].blend(mSpan[(size_t)i], (std::uint32_t)alphaLevel);
        else
            for (int i = 0; i < width; ++i)
                dest[i].blend(mSpan[(size_t)i]);
    }

    void handleEdgeTableLineFull(int x, int width) noexcept { handleEdgeTableLine(x, width, 255); }

private:
    void generate(Pixel* out, int x, int numPixels) noexcept
    {
        const auto ends = spanEndsOf(mInverse, x, (float)mY + 0.5f, numPixels);
        const int hiY = ends.y1 - 128;
        const int row = juce::negativeAwareModulo(hiY >> 8, mSrc.height);
        const std::uint8_t* const upper = mSrc.getLinePointer(row);
        const int pixel = mSrc.pixelStride;
        const auto& steps = stepsAlong(ends, numPixels);
        auto* bytes = reinterpret_cast<std::uint8_t*>(out);
        if (row >= mMaxY)
        {
            // In the texture's last row: the nearest pixel.
            for (int i = 0; i < numPixels; ++i, bytes += channels)
            {
                const auto* s = upper + steps.column[(size_t)i] * pixel;
                for (int c = 0; c < channels; ++c)
                    bytes[c] = s[c];
            }
            return;
        }
        std::uint32_t* const v = mColumns.data();
        if (!mWeighed)
        {
            const auto subY = (std::uint32_t)(hiY & 255);
            const std::uint8_t* const lower = upper + mSrc.lineStride;
            if (pixel == channels)
            {
                // The pixels lie side by side: one run of bytes.
                weighTwoRows(upper, lower, subY, v, channels * mSrc.width);
            }
            else
                for (int column = 0; column <= mMaxX; ++column)
                    for (int c = 0; c < channels; ++c)
                        v[channels * column + c] =
                            (256 - subY) * upper[column * pixel + c] + subY * lower[column * pixel + c];
            // The slot past the last column: its nearest pixel, 256 x the upper row's, read alone.
            for (int c = 0; c < channels; ++c)
                v[channels * mSrc.width + c] = 256u * upper[mMaxX * pixel + c];
            mWeighed = true;
        }
        const int* const at = steps.at.data();
        const std::uint32_t* const weight = steps.weight.data();
        for (int i = 0; i < numPixels; ++i, bytes += channels)
        {
            const std::uint32_t* w = v + at[i];
            const auto subX = weight[i];
            weighTwoColumns<channels>(bytes, w, subX);
        }
    }

    // Where each pixel of a span lands in the texture: its column, and where it reads its two
    // weighed columns with how far the second weighs; a pixel in the last column (which tiling
    // leaves without a neighbour) reads the slot past the columns alone. The same for every row
    // of a span that starts and ends alike, so worked out once for the few spans a row holds.
    struct Steps
    {
        int count = -1;
        int x1 = 0;
        int x2 = 0;
        std::vector<int> column;
        std::vector<int> at;
        std::vector<std::uint32_t> weight;
    };

    const Steps& stepsAlong(const SpanEnds& ends, int numPixels)
    {
        for (const auto& known : mSteps)
            if (known.count == numPixels && known.x1 == ends.x1 && known.x2 == ends.x2)
                return known;
        auto& steps = mSteps[mNextSteps];
        mNextSteps = (mNextSteps + 1) % mSteps.size();
        steps.count = numPixels;
        steps.x1 = ends.x1;
        steps.x2 = ends.x2;
        steps.column.resize((size_t)numPixels);
        steps.at.resize((size_t)numPixels);
        steps.weight.resize((size_t)numPixels);
        FixedPointSteps xs(ends.x1, ends.x2, numPixels, -128);
        for (int i = 0; i < numPixels; ++i)
        {
            const int hi = xs.next();
            const int column = juce::negativeAwareModulo(hi >> 8, mSrc.width);
            const bool last = column >= mMaxX;
            steps.column[(size_t)i] = column;
            steps.at[(size_t)i] = channels * (last ? mSrc.width : column);
            steps.weight[(size_t)i] = last ? 0u : (std::uint32_t)(hi & 255);
        }
        return steps;
    }

    const juce::Image::BitmapData& mDest;
    const juce::Image::BitmapData& mSrc;
    const juce::AffineTransform mInverse;
    const int mTop;
    const int mBottom;
    const int mMaxX;
    const int mMaxY;
    int mY = 0;
    bool mInside = false;
    bool mWeighed = false;
    juce::PixelARGB* mLine = nullptr;
    std::vector<Pixel> mSpan;
    std::vector<std::uint32_t> mColumns;
    std::array<Steps, 4> mSteps;
    size_t mNextSteps = 0;
};
} // namespace

ScopedFrameworkResampling::ScopedFrameworkResampling() noexcept
{
    ++frameworkResamplingScopes;
}

ScopedFrameworkResampling::~ScopedFrameworkResampling()
{
    --frameworkResamplingScopes;
}

bool fillsTiledBilinear(juce::Image::PixelFormat format, const juce::Image& texture,
                        const juce::AffineTransform& transform)
{
    return format == juce::Image::RGB && texture.isValid() && texture.getFormat() == juce::Image::RGB &&
           weighsTiledThrough(transform);
}

namespace
{
// Fills one span a row of an RGB picture with an RGB texture tiled from the origin, as the
// renderer's tiled transformed fill does at its bilinear quality. The steps along a span do not
// depend on its row: the transform has no rotation. Each pixel reads its two columns at an index
// into the row's weighed columns; one in the texture's last column takes the nearest pixel, which
// is the slot past the last column (256 x the upper row's pixel) weighed alone:
// (256 x 128 + 256 x 256 x p) >> 16 is p.
class TiledRgbFill
{
public:
    TiledRgbFill(const juce::Image::BitmapData& rows, const juce::Image::BitmapData& src, juce::Rectangle<int> span,
                 const juce::AffineTransform& transform)
        : mRows(rows)
        , mSrc(src)
        , mSpan(span)
        , mInverse(transform.inverted())
        , mWidth(src.width)
        , mMaxX(src.width - 1)
        , mMaxY(src.height - 1)
        , mPixel(src.pixelStride)
        , mColumns(tiledColumnsFor(mInverse, span.getX(), span.getWidth(), (float)span.getY() + 0.5f, mWidth))
        , mAt((size_t)span.getWidth())
        , mWeight((size_t)span.getWidth())
        , mWeighed((size_t)(3 * (mWidth + 2)))
        // Where the texture's pixels and the picture's rows both lie side by side and the scale
        // has several picture rows read each texture row (above 1.25 that pays for the second
        // pass), each texture row is weighed along the span once, for all the picture rows that
        // read it, and each picture row weighs its two weighed rows down the columns. A pixel in
        // the texture's last column reads the upper row's pixel alone: it is put back afterwards.
        , mAlongRowsFirst(mPixel == 3 && rows.pixelStride == 3 && transform.mat11 > 1.25f)
        , mCount(3 * span.getWidth())
        , mAlongUpper(mAlongRowsFirst ? (size_t)mCount : 0)
        , mAlongLower(mAlongUpper.size())
    {
        for (size_t i = 0; i < mAt.size(); ++i)
        {
            const bool last = mColumns.column[i] >= mMaxX;
            mAt[i] = 3 * (last ? mWidth : mColumns.column[i]);
            mWeight[i] = last ? 0u : mColumns.fraction[i];
        }
        if (mAlongRowsFirst)
            for (int i = 0; i < span.getWidth(); ++i)
                if (mColumns.column[(size_t)i] >= mMaxX)
                    mLastColumnPixels.push_back(i);
    }

    void fill()
    {
        for (int y = mSpan.getY(); y < mSpan.getBottom(); ++y)
            fillRow(y);
    }

private:
    void fillRow(int y)
    {
        float x1 = (float)mSpan.getX() + 0.5f;
        float y1 = (float)y + 0.5f;
        mInverse.transformPoint(x1, y1);
        const int hiY = (int)(y1 * 256.0f) - 128;
        const int row = juce::negativeAwareModulo(hiY >> 8, mSrc.height);
        const auto subY = (std::uint32_t)(hiY & 255);
        const std::uint8_t* const upper = mSrc.getLinePointer(row);
        auto* out = mRows.getLinePointer(y) + mSpan.getX() * mRows.pixelStride;
        if (row >= mMaxY)
            fillNearest(upper, out);
        else if (mAlongRowsFirst)
            fillAlongRowsFirst(row, subY, upper, out);
        else
            fillDownColumnsFirst(subY, upper, out);
    }

    // On the texture's last row the renderer takes the nearest pixel, with no neighbour.
    void fillNearest(const std::uint8_t* upper, std::uint8_t* out) const
    {
        // Locals: the bytes written could alias the members, which would be read again each pixel.
        const int* const column = mColumns.column.data();
        const int n = mSpan.getWidth();
        const int pixel = mPixel;
        const int outStride = mRows.pixelStride;
        for (int i = 0; i < n; ++i, out += outStride)
        {
            const auto* s = upper + column[i] * pixel;
            out[0] = s[0];
            out[1] = s[1];
            out[2] = s[2];
        }
    }

    void weighAlong(int row, std::vector<std::uint16_t>& along) const
    {
        const std::uint8_t* const texels = mSrc.getLinePointer(row);
        auto* h = along.data();
        const int* const columns = mColumns.column.data();
        const std::uint32_t* const fractions = mColumns.fraction.data();
        const int n = mSpan.getWidth();
        const int maxX = mMaxX;
        for (int i = 0; i < n; ++i, h += 3)
        {
            const int column = columns[i];
            const auto* s = texels + 3 * column;
            // The last column has no neighbour: it is weighed with itself (and put back later).
            const auto* t = column >= maxX ? s : s + 3;
            const auto subX = fractions[i];
            const auto first = 256 - subX;
            h[0] = (std::uint16_t)(first * s[0] + subX * t[0]);
            h[1] = (std::uint16_t)(first * s[1] + subX * t[1]);
            h[2] = (std::uint16_t)(first * s[2] + subX * t[2]);
        }
    }

    void fillAlongRowsFirst(int row, std::uint32_t subY, const std::uint8_t* upper, std::uint8_t* out)
    {
        if (mUpperRow != row)
        {
            if (mLowerRow == row)
            {
                std::swap(mAlongUpper, mAlongLower);
                std::swap(mUpperRow, mLowerRow);
            }
            else
            {
                weighAlong(row, mAlongUpper);
                mUpperRow = row;
            }
        }
        if (mLowerRow != row + 1)
        {
            weighAlong(row + 1, mAlongLower);
            mLowerRow = row + 1;
        }
        weighTwoWeighedRows(mAlongUpper.data(), mAlongLower.data(), subY, out, mCount);
        const auto* nearest = upper + mMaxX * 3;
        for (const int i : mLastColumnPixels)
        {
            out[3 * i] = nearest[0];
            out[3 * i + 1] = nearest[1];
            out[3 * i + 2] = nearest[2];
        }
    }

    void fillDownColumnsFirst(std::uint32_t subY, const std::uint8_t* upper, std::uint8_t* out)
    {
        const std::uint8_t* const lower = upper + mSrc.lineStride;
        std::uint32_t* const v = mWeighed.data();
        if (mPixel == 3)
        {
            // The pixels lie side by side: one run of bytes.
            weighTwoRows(upper, lower, subY, v, 3 * mWidth);
        }
        else
        {
            const int width = mWidth;
            const int pixel = mPixel;
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c)
                    v[3 * x + c] = (256 - subY) * upper[x * pixel + c] + subY * lower[x * pixel + c];
        }
        for (int c = 0; c < 3; ++c)
            v[3 * mWidth + c] = 256u * upper[mMaxX * mPixel + c];
        const int outStride = mRows.pixelStride;
        const int* const at = mAt.data();
        const std::uint32_t* const weight = mWeight.data();
        const int n = mSpan.getWidth();
        for (int i = 0; i < n; ++i, out += outStride)
        {
            const std::uint32_t* w = v + at[i];
            const auto subX = weight[i];
            weighTwoColumns<3>(out, w, subX);
        }
    }

    const juce::Image::BitmapData& mRows;
    const juce::Image::BitmapData& mSrc;
    const juce::Rectangle<int> mSpan;
    const juce::AffineTransform mInverse;
    const int mWidth;
    const int mMaxX;
    const int mMaxY;
    const int mPixel;
    const TiledColumns mColumns;
    std::vector<int> mAt;
    std::vector<std::uint32_t> mWeight;
    std::vector<std::uint32_t> mWeighed;
    const bool mAlongRowsFirst;
    const int mCount;
    std::vector<std::uint16_t> mAlongUpper;
    std::vector<std::uint16_t> mAlongLower;
    int mUpperRow = -1;
    int mLowerRow = -1;
    std::vector<int> mLastColumnPixels;
};
} // namespace

bool fillTiledBilinear(const juce::Image::BitmapData& rows, int top, int bottom, juce::Rectangle<int> area,
                       const juce::Image& texture, const juce::AffineTransform& transform)
{
    if (rows.pixelFormat != juce::Image::RGB || !fillsTiledBilinear(rows.pixelFormat, texture, transform))
        return false;
    // The renderer fills the area's whole device pixels (its transformed bounds rounded), one span
    // a row from its left edge.
    const auto span = area.transformedBy(transform)
                          .getIntersection({0, 0, rows.width, rows.height})
                          .getIntersection({0, top, rows.width, bottom - top});
    if (span.isEmpty())
        return true;
    const juce::Image::BitmapData src(texture, juce::Image::BitmapData::readOnly);
    TiledRgbFill(rows, src, span, transform).fill();
    return true;
}

bool fillsTiledBilinearCovered(juce::Image::PixelFormat format, const juce::Image& texture,
                               const juce::AffineTransform& transform)
{
    return format == juce::Image::ARGB && texture.isValid() &&
           (texture.getFormat() == juce::Image::RGB || texture.getFormat() == juce::Image::ARGB) &&
           weighsTiledThrough(transform);
}

namespace
{
// Runs the spans of the tiled fill (for the texture's pixel type) through iterate.
template <typename Iterate>
bool fillTiledCoveredBy(const juce::Image::BitmapData& rows, int top, int bottom, const juce::Image& texture,
                        const juce::AffineTransform& transform, Iterate&& iterate)
{
    if (!fillsTiledBilinearCovered(rows.pixelFormat, texture, transform))
        return false;
    const juce::Image::BitmapData src(texture, juce::Image::BitmapData::readOnly);
    const int from = juce::jmax(0, top);
    const int to = juce::jmin(bottom, rows.height);
    if (from >= to)
        return true;
    if (texture.getFormat() == juce::Image::RGB)
    {
        TiledCoveredSpans<juce::PixelRGB> spans(rows, from, to, src, transform);
        iterate(spans);
    }
    else
    {
        TiledCoveredSpans<juce::PixelARGB> spans(rows, from, to, src, transform);
        iterate(spans);
    }
    return true;
}
} // namespace

bool fillTiledBilinearCovered(const juce::Image::BitmapData& rows, int top, int bottom, const juce::EdgeTable& covered,
                              const juce::Image& texture, const juce::AffineTransform& transform)
{
    return fillTiledCoveredBy(rows, top, bottom, texture, transform, [&covered](auto& spans) { covered.iterate(spans); });
}

bool fillTiledBilinearCovered(const juce::Image::BitmapData& rows, int top, int bottom, juce::Rectangle<int> covered,
                              const juce::Image& texture, const juce::AffineTransform& transform)
{
    // A rectangle goes as one whole span a row (an edge table would take its first pixel apart).
    covered = covered.getIntersection({rows.width, rows.height});
    return fillTiledCoveredBy(rows, top, bottom, texture, transform,
                              [covered](auto& spans)
                              {
                                  if (covered.isEmpty())
                                      return;
                                  for (int y = covered.getY(); y < covered.getBottom(); ++y)
                                  {
                                      spans.setEdgeTableYPos(y);
                                      spans.handleEdgeTableLineFull(covered.getX(), covered.getWidth());
                                  }
                              });
}

bool drawsBilinearRows(juce::Image::PixelFormat format, const juce::Image& source,
                       const juce::AffineTransform& transform)
{
    return frameworkResamplingScopes.load() == 0 && source.isValid() && source.getFormat() == format &&
           (format == juce::Image::ARGB || format == juce::Image::RGB) && !transform.isSingularity() && !rendererCopiesThrough(transform);
}

bool drawBilinearRows(const juce::Image::BitmapData& destination, const juce::RectangleList<int>& area,
                      const juce::Image& source, const juce::AffineTransform& transform)
{
    if (!drawsBilinearRows(destination.pixelFormat, source, transform))
        return false;
    // The pixels the framework's fill covers, and how far: the area as a clip, narrowed to the
    // source's outline through the transform.
    juce::RectangleList<int> clip(area);
    clip.clipTo(juce::Rectangle<int>(destination.width, destination.height));
    if (clip.isEmpty())
        return true;
    juce::EdgeTable covered{clip};
    juce::Path outline;
    outline.addRectangle(source.getBounds());
    covered.clipToEdgeTable(juce::EdgeTable(covered.getMaximumBounds(), outline, transform));
    const juce::Image::BitmapData src(source, juce::Image::BitmapData::readOnly);
    if (source.getFormat() == juce::Image::ARGB)
    {
        BilinearSpans<juce::PixelARGB> spans(destination, src, transform);
        covered.iterate(spans);
    }
    else
    {
        BilinearSpans<juce::PixelRGB> spans(destination, src, transform);
        covered.iterate(spans);
    }
    return true;
}

bool clipsToAlphaBilinear(const juce::Image& mask, const juce::AffineTransform& transform)
{
    return frameworkResamplingScopes.load() == 0 && mask.isValid() && mask.getFormat() == juce::Image::SingleChannel &&
           !transform.isSingularity() && !transform.isOnlyTranslation();
}

bool clipToAlphaBilinear(juce::EdgeTable& table, const juce::Image& mask, const juce::AffineTransform& transform)
{
    if (!clipsToAlphaBilinear(mask, transform))
        return false;
    const juce::Image::BitmapData src(mask, juce::Image::BitmapData::readOnly);
    // The outline of the mask through the transform first, then every row of the table's bounds
    // multiplied by the mask weighed along it.
    {
        juce::Path outline;
        outline.addRectangle(0.0f, 0.0f, (float)src.width, (float)src.height);
        table.clipToEdgeTable(juce::EdgeTable(table.getMaximumBounds(), outline, transform));
    }
    if (table.isEmpty())
        return true;
    const auto bounds = table.getMaximumBounds();
    BilinearSpans<juce::PixelAlpha> spans(src, src, transform);
    static thread_local std::vector<juce::PixelAlpha> line;
    if ((int)line.size() < bounds.getWidth())
        line.resize((size_t)bounds.getWidth());
    for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
    {
        spans.generateSpan(line.data(), bounds.getX(), y, bounds.getWidth());
        table.clipLineToMask(bounds.getX(), y, reinterpret_cast<const juce::uint8*>(line.data()), 1, bounds.getWidth());
    }
    return true;
}

bool drawBilinearInRowBands(juce::Image& destination, const juce::Image& source,
                            const juce::AffineTransform& transform)
{
    if (!destination.isValid() || !drawsBilinearRows(destination.getFormat(), source, transform))
        return false;
    const juce::Image::BitmapData rows(destination, juce::Image::BitmapData::readWrite);
    const int width = destination.getWidth();
    inRowBands(destination.getHeight(), rowBandsFor(width, destination.getHeight()),
               [&rows, &source, &transform, width](int top, int bottom)
               {
                   drawBilinearRows(rows, juce::RectangleList<int>(juce::Rectangle<int>(0, top, width, bottom - top)),
                                    source, transform);
               });
    ++rowBandDraws;
    return true;
}

int bilinearRowBandDraws() noexcept
{
    return rowBandDraws.load();
}

bool drawBilinear(juce::Image& destination, const juce::RectangleList<int>& area, const juce::Image& source,
                  const juce::AffineTransform& transform)
{
    if (!destination.isValid() || destination.getFormat() != juce::Image::ARGB)
        return false;
    const juce::Image::BitmapData dest(destination, juce::Image::BitmapData::readWrite);
    return drawBilinearRows(dest, area, source, transform);
}

juce::Image rescaledBilinear(const juce::Image& source, int width, int height)
{
    if (!source.isValid())
        return {};
    if (source.getWidth() == width && source.getHeight() == height)
        return source;
    juce::Image result(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true,
                       juce::SoftwareImageType());
    const auto transform =
        juce::AffineTransform::scale((float)result.getWidth() / (float)source.getWidth(),
                                     (float)result.getHeight() / (float)source.getHeight());
    if (!drawBilinear(result, juce::RectangleList<int>(result.getBounds()), source, transform))
        return source.rescaled(result.getWidth(), result.getHeight(), juce::Graphics::highResamplingQuality);
    return result;
}
} // namespace ovra::ui
