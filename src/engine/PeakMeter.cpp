#include "engine/PeakMeter.h"

#include "dsp/VectorIntrinsics.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{
namespace
{
float sane(float peak) noexcept
{
    return (std::isfinite(peak) && peak >= 0.0f && peak < 1.0e6f) ? peak : 0.0f;
}

// The largest magnitude of each of up to three signals over a span: the channel(s) and, for
// two channels, their mid ((left + right) / 2). A NaN anywhere in a signal makes its result
// NaN, so that the span counts as unusable rather than as its finite part.
struct SpanPeaks
{
    float left = 0.0f;
    float right = 0.0f;
    float mid = 0.0f;
};

float scalarPeak(const float* x, int from, int n, float peak, bool& bad) noexcept
{
    for (int i = from; i < n; ++i)
    {
        const float v = std::fabs(x[i]);
        bad = bad || std::isnan(v);
        peak = v > peak ? v : peak;
    }
    return peak;
}

#if defined(__SSE2__)
float horizontalMax(__m128 v) noexcept
{
    v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_max_ps(v, _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 0, 3, 2)));
    return _mm_cvtss_f32(v);
}

bool anyLane(__m128 mask) noexcept
{
    return _mm_movemask_ps(mask) != 0;
}
#endif

#if OVRA_WIDE_VECTORS
const bool wideVectors = widevectors::available();

// The running tops of the wide stereo scan and whether a sum was NaN.
struct WideTops
{
    __m256 left;
    __m256 right;
    __m256 sums;
    __m256 nan;
};

__attribute__((target("avx2"))) inline void stereoTopsWideStep(const float* l, const float* r,
                                                               WideTops& tops) noexcept
{
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 a = _mm256_loadu_ps(l);
    const __m256 b = _mm256_loadu_ps(r);
    const __m256 sum = _mm256_add_ps(a, b);
    tops.nan = _mm256_or_ps(tops.nan, _mm256_cmp_ps(sum, sum, _CMP_UNORD_Q));
    tops.left = _mm256_max_ps(tops.left, _mm256_and_ps(a, absMask));
    tops.right = _mm256_max_ps(tops.right, _mm256_and_ps(b, absMask));
    tops.sums = _mm256_max_ps(tops.sums, _mm256_and_ps(sum, absMask));
}

// The stereo scan's running tops of a span of at least eight samples, eight at a time, the
// last step ending at the span's end (it may see some samples a second time: the largest of
// non-NaN magnitudes is the same whichever lanes they pass through, and however often).
// Returns false at once when the left and right sums hold a NaN.
__attribute__((target("avx2"))) bool stereoTopsWide(const float* l, const float* r, int n, __m128& topLeft,
                                                    __m128& topRight, __m128& topSum) noexcept
{
    WideTops tops{_mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps(), _mm256_setzero_ps()};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        stereoTopsWideStep(l + i, r + i, tops);
    if (i < n)
        stereoTopsWideStep(l + n - 8, r + n - 8, tops);
    const __m256 nan = tops.nan;
    const __m256 left = tops.left;
    const __m256 right = tops.right;
    const __m256 sums = tops.sums;
    if (_mm256_movemask_ps(nan) != 0)
        return false;
    topLeft = _mm_max_ps(_mm256_castps256_ps128(left), _mm256_extractf128_ps(left, 1));
    topRight = _mm_max_ps(_mm256_castps256_ps128(right), _mm256_extractf128_ps(right, 1));
    topSum = _mm_max_ps(_mm256_castps256_ps128(sums), _mm256_extractf128_ps(sums, 1));
    return true;
}
#endif

float singleChannelPeak(const float* x, int n) noexcept
{
    int i = 0;
    float peak = 0.0f;
    bool bad = false;
#if defined(__SSE2__)
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 top = _mm_setzero_ps();
    __m128 nan = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
    {
        const __m128 v = _mm_and_ps(_mm_loadu_ps(x + i), absMask);
        nan = _mm_or_ps(nan, _mm_cmpunord_ps(v, v));
        top = _mm_max_ps(top, v);
    }
    peak = horizontalMax(top);
    bad = anyLane(nan);
#endif
    peak = scalarPeak(x, i, n, peak, bad);
    return bad ? std::numeric_limits<float>::quiet_NaN() : peak;
}

// The samples from i on, one by one, into peaks; then NaN for each signal that held one.
SpanPeaks finishPeaks(const float* l, const float* r, int i, int n, SpanPeaks peaks, bool badLeft, bool badRight,
                      bool badMid) noexcept
{
    peaks.left = scalarPeak(l, i, n, peaks.left, badLeft);
    peaks.right = scalarPeak(r, i, n, peaks.right, badRight);
    for (; i < n; ++i)
    {
        const float v = std::fabs((l[i] + r[i]) * 0.5f);
        badMid = badMid || std::isnan(v);
        peaks.mid = v > peaks.mid ? v : peaks.mid;
    }
    const float nanValue = std::numeric_limits<float>::quiet_NaN();
    if (badLeft)
        peaks.left = nanValue;
    if (badRight)
        peaks.right = nanValue;
    if (badMid)
        peaks.mid = nanValue;
    return peaks;
}

SpanPeaks stereoPeaksTracked(const float* l, const float* r, int n) noexcept
{
    int i = 0;
    SpanPeaks peaks;
    bool badLeft = false;
    bool badRight = false;
    bool badMid = false;
#if defined(__SSE2__)
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 topLeft = _mm_setzero_ps();
    __m128 topRight = _mm_setzero_ps();
    __m128 topMid = _mm_setzero_ps();
    __m128 nanLeft = _mm_setzero_ps();
    __m128 nanRight = _mm_setzero_ps();
    __m128 nanMid = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4)
    {
        const __m128 a = _mm_loadu_ps(l + i);
        const __m128 b = _mm_loadu_ps(r + i);
        const __m128 mid = _mm_and_ps(_mm_mul_ps(_mm_add_ps(a, b), half), absMask);
        const __m128 absA = _mm_and_ps(a, absMask);
        const __m128 absB = _mm_and_ps(b, absMask);
        nanLeft = _mm_or_ps(nanLeft, _mm_cmpunord_ps(absA, absA));
        nanRight = _mm_or_ps(nanRight, _mm_cmpunord_ps(absB, absB));
        nanMid = _mm_or_ps(nanMid, _mm_cmpunord_ps(mid, mid));
        topLeft = _mm_max_ps(topLeft, absA);
        topRight = _mm_max_ps(topRight, absB);
        topMid = _mm_max_ps(topMid, mid);
    }
    peaks.left = horizontalMax(topLeft);
    peaks.right = horizontalMax(topRight);
    peaks.mid = horizontalMax(topMid);
    badLeft = anyLane(nanLeft);
    badRight = anyLane(nanRight);
    badMid = anyLane(nanMid);
#endif
    return finishPeaks(l, r, i, n, peaks, badLeft, badRight, badMid);
}
// The same peaks with one NaN look per step instead of three: a NaN in the left or the right
// channel makes their sum NaN, so a span whose sums hold none has no NaN in any of the three
// signals. A span whose sums do is measured again with a look at each signal.
SpanPeaks stereoPeaks(const float* l, const float* r, int n) noexcept
{
#if defined(__SSE2__)
    if (n < 4)
        return stereoPeaksTracked(l, r, n);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 topLeft = _mm_setzero_ps();
    __m128 topRight = _mm_setzero_ps();
    __m128 topSum = _mm_setzero_ps();
    __m128 nan = _mm_setzero_ps();
    int i = 0;
#if OVRA_WIDE_VECTORS
    if (wideVectors && n >= 8)
    {
        if (!stereoTopsWide(l, r, n, topLeft, topRight, topSum))
            return stereoPeaksTracked(l, r, n);
        i = n;
    }
#endif
    const auto step = [&](int at)
    {
        const __m128 a = _mm_loadu_ps(l + at);
        const __m128 b = _mm_loadu_ps(r + at);
        const __m128 sum = _mm_add_ps(a, b);
        nan = _mm_or_ps(nan, _mm_cmpunord_ps(sum, sum));
        topLeft = _mm_max_ps(topLeft, _mm_and_ps(a, absMask));
        topRight = _mm_max_ps(topRight, _mm_and_ps(b, absMask));
        topSum = _mm_max_ps(topSum, _mm_and_ps(sum, absMask));
    };
    for (; i + 4 <= n; i += 4)
        step(i);
    // The last samples in one more step that ends at the span's end, as in the wide scan.
    if (i < n)
        step(n - 4);
    if (anyLane(nan))
        return stereoPeaksTracked(l, r, n);
    SpanPeaks peaks;
    peaks.left = horizontalMax(topLeft);
    peaks.right = horizontalMax(topRight);
    // Halving (rounded) never reverses an order, so the largest halved magnitude is the
    // largest magnitude halved: one multiplication for the span instead of one per sample.
    peaks.mid = horizontalMax(topSum) * 0.5f;
    return peaks;
#else
    return stereoPeaksTracked(l, r, n);
#endif
}
} // namespace

void PeakMeter::raiseTo(std::atomic<float>& peak, float value) noexcept
{
    float seen = peak.load(std::memory_order_relaxed);
    while (value > seen && !peak.compare_exchange_weak(seen, value, std::memory_order_relaxed))
    {
    }
}

void PeakMeter::update(const juce::AudioBuffer<float>& buffer, int firstSample, int numSamples) noexcept
{
    update(buffer.getArrayOfReadPointers(), buffer.getNumChannels(), buffer.getNumSamples(), firstSample,
           numSamples);
}

void PeakMeter::update(const float* const* channels, int numChannels, int bufferLength, int firstSample,
                       int numSamples) noexcept
{
    raise(measure(channels, numChannels, bufferLength, firstSample, numSamples));
}

PeakMeter::Span PeakMeter::measure(const float* const* channels, int numChannels, int bufferLength,
                                   int firstSample, int numSamples) noexcept
{
    Span span;
    if (firstSample < 0 || numSamples < 1 || numChannels < 1 || bufferLength < 1 ||
        firstSample >= bufferLength)
        return span;
    const int n = std::min(numSamples, bufferLength - firstSample);

    if (numChannels == 1)
    {
        span.left = span.right = span.mono = sane(singleChannelPeak(channels[0] + firstSample, n));
    }
    else
    {
        const auto peaks = stereoPeaks(channels[0] + firstSample, channels[1] + firstSample, n);
        span.left = sane(peaks.left);
        span.right = sane(peaks.right);
        span.mono = sane(peaks.mid);
    }
    span.measured = true;
    return span;
}

void PeakMeter::raise(const Span& span) noexcept
{
    if (!span.measured)
        return;
    // A peak the span does not pass is left without a call.
    if (span.left > leftPeak.load(std::memory_order_relaxed))
        raiseTo(leftPeak, span.left);
    if (span.right > rightPeak.load(std::memory_order_relaxed))
        raiseTo(rightPeak, span.right);
    if (span.mono > monoPeak.load(std::memory_order_relaxed))
        raiseTo(monoPeak, span.mono);
    // A silent span writes nothing shared; a sounding one writes the flag only when it is down.
    if (soundFlag != nullptr && (span.left > 0.0f || span.right > 0.0f || span.mono > 0.0f) &&
        !soundFlag->load(std::memory_order_relaxed))
        soundFlag->store(true, std::memory_order_relaxed);
    if (span.left >= 1.0f || span.right >= 1.0f)
        clip.store(true, std::memory_order_relaxed);
}

void PeakMeter::clear() noexcept
{
    leftPeak.store(0.0f, std::memory_order_relaxed);
    rightPeak.store(0.0f, std::memory_order_relaxed);
    monoPeak.store(0.0f, std::memory_order_relaxed);
    clip.store(false, std::memory_order_relaxed);
}
} // namespace ovra
