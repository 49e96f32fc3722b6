/*
 * Summarises a sample as minimum and maximum pairs at doubling block sizes, so that any stretch of
 * it can be drawn at a cost that follows the pixel count and not the sample count. build turns the
 * buffer into lanes, each a stack of levels: level 0 covers 8 samples per entry, and each level
 * above merges two entries of the one below. getPeaks picks one level by the samples per pixel and
 * merges the few entries under each pixel. zoomViewRange is separate arithmetic on a view's start
 * and end and touches no peaks.
 */
#include "ui/waveform/WaveformPeakPyramid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace ovra
{
namespace
{
// Starting a peak at this minimum and its negative as maximum makes it neutral: the first ordinary
// sample or merged peak replaces both ends.
constexpr float pyramidLargest = std::numeric_limits<float>::max();
constexpr int64_t baseBlock = 8;

struct LaneSource
{
    const float* first = nullptr;
    const float* second = nullptr;
};

// The lanes point into the buffer, so they are good only while it lives; build uses them up before
// it returns. A buffer with one channel gives one lane whatever the mode.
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

// Ordinary comparisons, so that a NaN sample changes neither end.
inline void widen(WaveformPeakPyramid::Peak& peak, float value) noexcept
{
    peak.min = value < peak.min ? value : peak.min;
    peak.max = value > peak.max ? value : peak.max;
}

inline WaveformPeakPyramid::Peak merged(const WaveformPeakPyramid::Peak& a, const WaveformPeakPyramid::Peak& b) noexcept
{
    return {std::min(a.min, b.min), std::max(a.max, b.max)};
}

// The last block may be short: 100 samples make 13 blocks, the last from 96 to 99. Two channels
// are averaged per sample before the comparison, so opposite signals cancel out.
void fillLevelZero(const LaneSource& source, int64_t n, WaveformPeakPyramid::Level& level)
{
    const int64_t blocks = (n + baseBlock - 1) / baseBlock;
    level.resize(static_cast<size_t>(blocks));
    for (int64_t i = 0; i < blocks; ++i)
    {
        WaveformPeakPyramid::Peak peak{pyramidLargest, -pyramidLargest};
        const int64_t from = i * baseBlock;
        const int64_t to = std::min(from + baseBlock, n);
        if (source.second == nullptr)
            for (int64_t j = from; j < to; ++j)
                widen(peak, source.first[j]);
        else
            for (int64_t j = from; j < to; ++j)
                widen(peak, (source.first[j] + source.second[j]) * 0.5f);
        level[static_cast<size_t>(i)] = peak;
    }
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
            // The sample count is an int, which gives at most 29 levels, so the lane never
            // reallocates while it grows.
            lane.reserve(40);
            lane.emplace_back();
            fillLevelZero(source, n, lane.back());
            // Levels are added until one entry covers the whole sample: 13 entries lead to 7, 4, 2
            // and 1.
            while (n > baseBlock && lane.back().size() >= 2)
            {
                const auto& below = lane.back();
                const size_t count = below.size();
                Level next((count + 1) / 2);
                for (size_t k = 0; k < next.size(); ++k)
                    next[k] = merged(below[2 * k], below[std::min(2 * k + 1, count - 1)]);
                lane.push_back(std::move(next));
            }
            mLanes.push_back(std::move(lane));
        }
        // Set only after the lanes are complete, since getPeaks takes 0 here to mean that there is
        // nothing to read.
        mNumSamples = n;
    }
    catch (const std::bad_alloc&)
    {
        // Too long to summarise in the memory there is: shown as no sample.
        clear();
    }
}

// Fills out with exactly count peaks. They stay at their default when the lane, the range or the
// pyramid is empty or invalid, so a caller can index out without asking why.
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
    // Every lane is built from the same number of samples, so the first lane's level count holds
    // for all of them.
    const int levelCount = static_cast<int>(mLanes.front().size());
    int g = 0;
    // Takes the coarsest level whose block is no longer than a pixel's span: 100 samples per pixel
    // give log2(12.5), about 3.6, so level 3 with blocks of 64. At 8 or fewer it stays on level 0.
    if (samplesPerPixel > 8.0 && levelCount >= 2)
        g = std::clamp(static_cast<int>(std::floor(std::log2(samplesPerPixel / 8.0))), 0, levelCount - 1);

    const int64_t block = baseBlock << g;
    const auto& peaks = levels[static_cast<size_t>(g)];
    const int64_t available = static_cast<int64_t>(peaks.size());
    for (int i = 0; i < count; ++i)
    {
        // Multiplying before dividing spreads the remainder over the pixels, and each pixel starts
        // exactly where the one before it ended.
        const int64_t a = start + static_cast<int64_t>(i) * span / count;
        const int64_t b = start + static_cast<int64_t>(i + 1) * span / count;
        const int64_t first = std::clamp<int64_t>(a / block, 0, available - 1);
        // Rounded up so that a partly covered block counts: samples 100 to 200 with blocks of 64
        // read blocks 1 to 3. A pixel may thus include samples of its neighbours but misses none
        // of its own.
        int64_t last = std::min((b + block - 1) / block, available);
        // When there are more pixels than samples a pixel can span nothing; it still reads one
        // block.
        if (last <= first)
            last = first + 1;
        Peak peak{pyramidLargest, -pyramidLargest};
        for (int64_t k = first; k < last; ++k)
            peak = merged(peak, peaks[static_cast<size_t>(k)]);
        out[static_cast<size_t>(i)] = peak;
    }
}

// Counts the storage of the peaks by capacity, without the vectors' own bookkeeping.
int64_t WaveformPeakPyramid::memoryBytes() const noexcept
{
    int64_t bytes = 0;
    for (const auto& lane : mLanes)
        for (const auto& level : lane)
            bytes += static_cast<int64_t>(level.capacity() * sizeof(Peak));
    return bytes;
}

// Scales the view about its centre: 400 to 600 with factor 0.5 becomes 450 to 550. The test is
// written so that a factor that is not a number is refused as well.
void zoomViewRange(WaveformViewRange& view, double factor)
{
    if (view.totalSamples <= 0 || !(factor > 0.0))
        return;
    const double centre = (static_cast<double>(view.start) + static_cast<double>(view.end)) * 0.5;
    auto length = static_cast<int64_t>(std::llround(static_cast<double>(view.end - view.start) * factor));
    // No closer than 16 samples, or the whole sample when that is shorter.
    const int64_t minimum = std::min<int64_t>(view.totalSamples, 16);
    length = length < minimum ? minimum : std::min(length, view.totalSamples);
    auto newStart = static_cast<int64_t>(std::llround(centre - static_cast<double>(length) * 0.5));
    // At an edge the view shifts instead of shrinking: 0 to 200 of 1000 with factor 2 becomes 0 to
    // 400. The length never exceeds the total, so the upper bound is never negative.
    newStart = std::clamp<int64_t>(newStart, 0, view.totalSamples - length);
    view.start = newStart;
    view.end = newStart + length;
}
} // namespace ovra
