#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace ovra::ui
{
// The summary every waveform of the program is drawn from: a sample reduced once into levels
// of (minimum, maximum) pairs, level g holding blocks of 8 << g samples, so that drawing any
// stretch at any zoom reads a number of pairs proportional to the pixels drawn, not to the
// samples shown. It copies what it needs and keeps no reference to the buffer.
//
// Plain data: no threads, no locks. The component that owns one builds and reads it on the
// message thread; no read may run while a build is under way.
class WaveformPeakPyramid
{
public:
    struct Peak
    {
        float min = 0.0f;
        float max = 0.0f;

        bool operator==(const Peak&) const = default;
    };

    // Which lanes a buffer of two or more channels gives; a one-channel buffer always gives one
    // lane from channel 0. Any other value behaves as LeftOnly.
    enum ChannelMode : int
    {
        SeparateLanes = 0, // lane 0 from channel 0, lane 1 from channel 1
        Averaged = 1,      // one lane of (channel 0 + channel 1) * 0.5
        LeftOnly = 2,
        RightOnly = 3,
    };

    using Level = std::vector<Peak>;
    using Lane = std::vector<Level>;

    // Replaces the whole content; a buffer with no channels or no samples leaves it empty.
    void build(const juce::AudioBuffer<float>& buffer, int channelMode);
    void clear();

    // Fills out with count pairs (one per pixel column) summarising samples [start, end) of the
    // lane; (0, 0) entries where nothing is to be drawn. Reuses out's capacity: no allocation
    // once it has grown to count, and at most three pairs read per column whatever the span.
    void getPeaks(int lane, int64_t start, int64_t end, int count, std::vector<Peak>& out) const;

    int getNumLanes() const noexcept { return static_cast<int>(mLanes.size()); }
    int getNumLevels() const noexcept { return mLanes.empty() ? 0 : static_cast<int>(mLanes.front().size()); }
    int64_t getNumSamples() const noexcept { return mNumSamples; }
    // Level g of a lane; callers check the indexes.
    const Level& level(int lane, int g) const { return mLanes[static_cast<size_t>(lane)][static_cast<size_t>(g)]; }

    // Bytes held by the levels (for the budget of whoever keeps pyramids).
    int64_t memoryBytes() const noexcept;

private:
    std::vector<Lane> mLanes;
    int64_t mNumSamples = 0;
};

// The visible window of a sample: its length, the first visible sample and one past the last.
struct WaveformViewRange
{
    int64_t totalSamples = 0;
    int64_t start = 0;
    int64_t end = 0;

    bool operator==(const WaveformViewRange&) const = default;
};

// Multiplies the window's length by factor (0.8 zooms in a step, 1.25 out) around its centre,
// keeping at least min(16, totalSamples) samples and staying inside the sample. Nothing for a
// sample of no length or a factor of 0 or less.
void zoomViewRange(WaveformViewRange& view, double factor);

// The pixel of a sample position over [start, end) shown across the width; 0 when the width
// or the span is empty.
double viewRangeX(int64_t start, int64_t end, int widthPx, int64_t position) noexcept;
} // namespace ovra::ui
