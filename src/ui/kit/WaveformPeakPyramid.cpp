/*
 * Reduces a sample to min/max peaks at several resolutions, so a waveform can be drawn without
 * rereading the sample. build turns the buffer into lanes, each a stack of levels where level g
 * holds one peak per 8 << g samples. getPeaks picks the level that suits the zoom and merges its
 * blocks into pixel columns. No pointer into the buffer is kept, so a changed sample needs a new
 * build. Two free functions do the arithmetic of the view range.
 */
#include "ui/kit/WaveformPeakPyramid.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace ovra::ui
{
namespace
{
constexpr float pyramidLargest = std::numeric_limits<float>::max();
// Cannot change alone: the SSE path reads exactly two groups of four, and getPeaks compares
// against a literal 8.
constexpr int64_t baseBlock = 8;

// Where one lane reads from, valid only while the buffer is. A non-null second channel means the
// lane is the mean of both.
struct LaneSource
{
    const float* first = nullptr;
    const float* second = nullptr;
};

// Needs at least one channel, which build checks first. A mono buffer gives a single lane whatever
// the mode, and an unknown mode falls back to the left channel.
std::vector<LaneSource> laneSourcesFor(const juce::AudioBuffer<float>& buffer, int channelMode)
{
    const float* left = buffer.getReadPointer(0);
    if (buffer.getNumChannels() < 2)
        return {{left, nullptr}};
    const float* right = buffer.getReadPointer(1);
    switch (channelMode)
    {
    case WaveformPeakPyramid::SeparateLanes:
        return {{left, nullptr}, {right, nullptr}};
    case WaveformPeakPyramid::Averaged:
        return {{left, right}}; // a null second channel reads as channel 0 alone
    case WaveformPeakPyramid::RightOnly:
        return {{right, nullptr}};
    default:
        return {{left, nullptr}};
    }
}

inline WaveformPeakPyramid::Peak merged(const WaveformPeakPyramid::Peak& a, const WaveformPeakPyramid::Peak& b) noexcept
{
    return {std::min(a.min, b.min), std::max(a.max, b.max)};
}

// One block of samples [from, to) of one source. The ends are kept in locals: a reference
// into the level would alias the sample pointers and be stored at every step.
template <bool averaged>
WaveformPeakPyramid::Peak blockPeak(const float* first, const float* second, int64_t from, int64_t to) noexcept
{
    // The ends start inverted so the first finite value replaces both. A block of nothing but NaN
    // stays inverted and then changes nothing when merged.
    float low = pyramidLargest;
    float high = -pyramidLargest;
    for (int64_t j = from; j < to; ++j)
    {
        const float value = averaged ? (first[j] + second[j]) * 0.5f : first[j];
        low = value < low ? value : low;
        high = value > high ? value : high;
    }
    return {low, high};
}

// A full block of eight. With SSE the block is read four at a time: MINPS and MAXPS answer
// their second operand when either is not a number, so with the running ends second a NaN
// changes neither, as the comparisons above do one value at a time.
template <bool averaged>
WaveformPeakPyramid::Peak fullBlockPeak(const float* first, const float* second) noexcept
{
#if defined(__SSE2__)
    auto valuesAt = [=](int offset)
    {
        const __m128 left = _mm_loadu_ps(first + offset);
        if constexpr (averaged)
            return _mm_mul_ps(_mm_add_ps(left, _mm_loadu_ps(second + offset)), _mm_set1_ps(0.5f));
        else
            return left;
    };
    const __m128 a = valuesAt(0);
    const __m128 b = valuesAt(4);
    __m128 low = _mm_min_ps(b, _mm_min_ps(a, _mm_set1_ps(pyramidLargest)));
    __m128 high = _mm_max_ps(b, _mm_max_ps(a, _mm_set1_ps(-pyramidLargest)));
    // Folds four running ends into one: the upper pair onto the lower, then the second value onto
    // the first.
    low = _mm_min_ps(low, _mm_movehl_ps(low, low));
    high = _mm_max_ps(high, _mm_movehl_ps(high, high));
    low = _mm_min_ss(low, _mm_shuffle_ps(low, low, 1));
    high = _mm_max_ss(high, _mm_shuffle_ps(high, high, 1));
    return {_mm_cvtss_f32(low), _mm_cvtss_f32(high)};
#else
    return blockPeak<averaged>(first, second, 0, baseBlock);
#endif
}

// The averaging choice is a template argument, so it is settled once per lane and not tested for
// each sample.
template <bool averaged>
void fillLevelZeroOf(const LaneSource& source, int64_t n, WaveformPeakPyramid::Level& level)
{
    // Reserved and appended, not resized: the level is written once, not zeroed first.
    const int64_t whole = n / baseBlock;
    level.reserve(static_cast<size_t>((n + baseBlock - 1) / baseBlock));
    const float* first = source.first;
    const float* second = source.second;
    for (int64_t i = 0; i < whole; ++i)
        level.push_back(fullBlockPeak<averaged>(first + i * baseBlock, averaged ? second + i * baseBlock : nullptr));
    if (whole * baseBlock < n)
        level.push_back(blockPeak<averaged>(first, second, whole * baseBlock, n));
}

void fillLevelZero(const LaneSource& source, int64_t n, WaveformPeakPyramid::Level& level)
{
    if (source.second == nullptr)
        fillLevelZeroOf<false>(source, n, level);
    else
        fillLevelZeroOf<true>(source, n, level);
}
} // namespace

void WaveformPeakPyramid::clear()
{
    mLanes.clear();
    mNumSamples = 0;
}

void WaveformPeakPyramid::build(const juce::AudioBuffer<float>& buffer, int channelMode)
{
    clear();
    const int channels = buffer.getNumChannels();
    const int64_t n = buffer.getNumSamples();
    if (channels <= 0 || n <= 0)
        return;

    try
    {
        const auto sources = laneSourcesFor(buffer, channelMode);
        mLanes.reserve(sources.size());
        for (const auto& source : sources)
        {
            Lane lane;
            // Sample counts are ints, so level zero has at most 2^28 peaks and a lane at most 29
            // levels; the reserve spares moving them.
            lane.reserve(40);
            lane.emplace_back();
            fillLevelZero(source, n, lane.back());
            // Each level halves the one below until one peak is left. 20 samples give 3 peaks,
            // then 2, then 1; with an odd count the last peak is paired with itself.
            while (n > baseBlock && lane.back().size() >= 2)
            {
                const auto& below = lane.back();
                const size_t count = below.size();
                Level next;
                next.reserve((count + 1) / 2);
                for (size_t k = 0; 2 * k < count; ++k)
                    next.push_back(merged(below[2 * k], below[std::min(2 * k + 1, count - 1)]));
                lane.push_back(std::move(next));
            }
            mLanes.push_back(std::move(lane));
        }
        // Set only once every lane is complete, since getPeaks takes a zero count as no sample.
        mNumSamples = n;
    }
    catch (const std::bad_alloc&)
    {
        // Too long to summarise in the memory there is: shown as no sample.
        clear();
    }
}

void WaveformPeakPyramid::getPeaks(int lane, int64_t start, int64_t end, int count, std::vector<Peak>& out) const
{
    out.assign(static_cast<size_t>(std::max(count, 0)), Peak{});
    if (count <= 0 || lane < 0 || lane >= getNumLanes() || mNumSamples <= 0)
        return;
    start = std::clamp<int64_t>(start, 0, mNumSamples);
    end = std::clamp<int64_t>(end, 0, mNumSamples);
    if (end <= start)
        return;

    const int64_t span = end - start;
    const double samplesPerPixel = static_cast<double>(span) / count;
    const auto& levels = mLanes[static_cast<size_t>(lane)];
    const int levelCount = static_cast<int>(mLanes.front().size());
    int g = 0;
    // Rounding down keeps a block no wider than a pixel once a pixel spans 8 samples. At 100
    // samples per pixel, log2(12.5) is 3.6, so level 3 with blocks of 64 is read, and a column
    // touches at most three blocks.
    if (samplesPerPixel > 8.0 && levelCount >= 2)
        g = std::clamp(static_cast<int>(std::floor(std::log2(samplesPerPixel / 8.0))), 0, levelCount - 1);

    const int64_t block = baseBlock << g;
    const auto& peaks = levels[static_cast<size_t>(g)];
    const int64_t available = static_cast<int64_t>(peaks.size());
    for (int i = 0; i < count; ++i)
    {
        // Both edges come from the same formula, so each column starts where the previous one
        // ended and rounding never adds up.
        const int64_t a = start + static_cast<int64_t>(i) * span / count;
        const int64_t b = start + static_cast<int64_t>(i + 1) * span / count;
        const int64_t first = std::clamp<int64_t>(a / block, 0, available - 1);
        // Blocks are read whole, so a column can include peaks from just outside its edges. With
        // more pixels than samples the edges can coincide: a = b = 16 gives first and last both 2,
        // and one block is then forced so the column is not empty.
        int64_t last = std::min((b + block - 1) / block, available);
        if (last <= first)
            last = first + 1;
        Peak peak{pyramidLargest, -pyramidLargest};
        for (int64_t k = first; k < last; ++k)
            peak = merged(peak, peaks[static_cast<size_t>(k)]);
        out[static_cast<size_t>(i)] = peak;
    }
}

int64_t WaveformPeakPyramid::memoryBytes() const noexcept
{
    int64_t bytes = 0;
    for (const auto& lane : mLanes)
        for (const auto& level : lane)
            bytes += static_cast<int64_t>(level.capacity() * sizeof(Peak));
    return bytes;
}

void zoomViewRange(WaveformViewRange& view, double factor)
{
    // Written as a negated comparison so that a NaN factor is refused too.
    if (view.totalSamples <= 0 || !(factor > 0.0))
        return;
    const double centre = (static_cast<double>(view.start) + static_cast<double>(view.end)) * 0.5;
    auto length = static_cast<int64_t>(std::llround(static_cast<double>(view.end - view.start) * factor));
    const int64_t minimum = std::min<int64_t>(view.totalSamples, 16);
    length = length < minimum ? minimum : std::min(length, view.totalSamples);
    auto newStart = static_cast<int64_t>(std::llround(centre - static_cast<double>(length) * 0.5));
    // At an end of the sample the view slides and keeps its length: 0 to 100 of 1000 with factor 2
    // would start at -50, and becomes 0 to 200.
    newStart = std::clamp<int64_t>(newStart, 0, view.totalSamples - length);
    view.start = newStart;
    view.end = newStart + length;
}

// Not clamped to the width: over 100 to 200 at 400 px, position 150 gives 200 and position 50
// gives -200, so the result can lie outside the view.
double viewRangeX(int64_t start, int64_t end, int widthPx, int64_t position) noexcept
{
    const int64_t span = end - start;
    if (widthPx <= 0 || span <= 0)
        return 0.0;
    return static_cast<double>(position - start) / static_cast<double>(span) * widthPx;
}
} // namespace ovra::ui
