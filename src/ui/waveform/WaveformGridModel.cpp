/*
 * Turns a tempo and a beat division into frame positions, and cuts a sound into slices at those
 * positions or at its transients. The grid hangs on an anchor, either the pad's start point or the
 * first transient's onset; the onset is costly to find and is remembered by sound id, version and
 * length. Each position is rounded from a multiple of the unrounded step, so rounding errors do
 * not add up along the grid. Lines run both ways from the anchor, while slices only run forward
 * from it.
 */
#include "ui/waveform/WaveformGridModel.h"

#include "dsp/TransientDetection.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

namespace ovra::ui::waveform
{
namespace
{
// One grid step. The length is in quarter notes, so a bar counts as 4 beats.
struct GridDivision
{
    const char* label;
    double beats;
};

// The order is the division index used throughout: the default, 5, is "1/4".
constexpr GridDivision gridDivisions[] = {{"4 bars", 16.0}, {"3 bars", 12.0}, {"2 bars", 8.0},
                                          {"1 bar", 4.0},   {"1/2", 2.0},     {"1/4", 1.0},
                                          {"1/8", 0.5},     {"1/16", 0.25},   {"1/32", 0.125}};
static_assert(std::size(gridDivisions) == WaveformGridModel::divisionCount);

// The transients of the sample's opening: the detection runs on the first 15 seconds, then on
// twice as much, until it finds one or has seen the whole sample. The downbeat is the first
// transient, and a ten-minute sample is not analysed whole on the message thread for it.
std::vector<TransientRegion> firstTransients(const juce::AudioBuffer<float>& buffer, double rate)
{
    const int64_t total = buffer.getNumSamples();
    // At 44100 Hz this is 661500 frames, then 1323000. The minimum of 1 matters because a window
    // of 0 would stay 0 when doubled and the loop would never end.
    int64_t window = std::max<int64_t>(1, std::llround(rate * 15.0));
    while (window < total)
    {
        // A view of the opening, no copy.
        const juce::AudioBuffer<float> opening(const_cast<float* const*>(buffer.getArrayOfReadPointers()),
                                               buffer.getNumChannels(), 0, static_cast<int>(window));
        auto found = detectTransientRegions(opening, TransientSettings{}, rate);
        if (!found.empty())
            return found;
        window *= 2;
    }
    // Reached when the sample is no longer than the window, either from the start or after the
    // openings gave nothing.
    return detectTransientRegions(buffer, TransientSettings{}, rate);
}

// The onset of the first transient: the first frame within 50 ms of its start that reaches 5%
// of the peak there.
int64_t onsetOfFirstTransient(const juce::AudioBuffer<float>& buffer, double rate, int64_t length)
{
    const auto transients = firstTransients(buffer, rate);
    if (transients.empty())
        return 0;
    const int64_t first = transients.front().start;
    const int64_t n = buffer.getNumSamples();
    int64_t anchor = first;
    if (first >= 0 && first < n)
    {
        // At 48000 Hz this is 2400 frames, cut short at the end of the buffer.
        const int64_t window = std::max<int64_t>(1, std::llround(rate * 50.0 / 1000.0));
        const auto to = static_cast<int>(std::min(first + window, n));
        const auto from = static_cast<int>(first);
        // The peak is the loudest over all channels, and one channel reaching the threshold is
        // enough: with a peak of 0.8 the onset is the first frame at 0.04 or more.
        float peak = 0.0f;
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            peak = std::max(peak, buffer.getMagnitude(c, from, to - from));
        if (peak > 0.0f)
        {
            for (int i = from; i < to; ++i)
            {
                bool reached = false;
                for (int c = 0; c < buffer.getNumChannels() && !reached; ++c)
                    reached = std::abs(buffer.getSample(c, i)) >= 0.05f * peak;
                if (reached)
                {
                    anchor = i;
                    break;
                }
            }
        }
    }
    return std::clamp<int64_t>(anchor, 0, length - 1);
}
} // namespace

juce::String WaveformGridModel::divisionLabel(int index)
{
    return index >= 0 && index < divisionCount ? juce::String(gridDivisions[index].label) : juce::String();
}

double WaveformGridModel::divisionBeats(int index)
{
    return index >= 0 && index < divisionCount ? gridDivisions[index].beats : 1.0;
}

int64_t WaveformGridModel::anchor(const Sound& sound, float startPoint, bool hasChops)
{
    const int64_t length = sound.length;
    if (std::isfinite(startPoint) && length > 0)
    {
        // The start point is a fraction of the length: 0.25 of 1000 frames is frame 250. A value
        // of 1.0 would give frame 1000, one past the end, so it is held to 999.
        const int64_t s =
            std::min<int64_t>(std::llround(static_cast<double>(length) * startPoint), length - 1);
        // Once the pad has chops, selecting one writes its span as the play range, so a grid tied
        // to the start point would jump with each selection.
        if (s > 0 && !hasChops)
            return s;
    }
    if (const auto known = mAnchors.find(sound.id, sound.version, length))
        return *known;
    const auto* buffer = sound.audio;
    // This 0 is not remembered, so a later call with fitting audio still searches for the onset.
    // The negated comparison also turns away a rate that is NaN.
    if (buffer == nullptr || buffer->getNumSamples() != length || !(sound.rate > 0.0))
        return 0;
    const int64_t anchor = onsetOfFirstTransient(*buffer, sound.rate, length);
    mAnchors.remember(sound.id, sound.version, length, anchor);
    return anchor;
}

std::vector<int64_t> WaveformGridModel::lines(int64_t anchor, int64_t length, double rate, double bpm) const
{
    std::vector<int64_t> lines;
    // Frames per grid step: at 44100 Hz, "1/4" and 120 BPM this is 22050. A tempo of 0 makes it
    // infinite or NaN, which the next test rejects.
    const double step = rate * divisionBeats(mDivision) * 60.0 / bpm;
    if (anchor < 0 || anchor > length - 2 || !std::isfinite(step) || step < 1.0)
        return lines;
    const auto at = [&](int64_t k) { return anchor + static_cast<int64_t>(std::llround(k * step)); };
    // Estimates the first line at or after frame 0. With an anchor of 50000 and a step of 22050, k
    // starts at -2, which gives frame 5900. The two loops below correct the estimate where
    // rounding puts it one step off.
    auto k = static_cast<int64_t>(-std::floor(static_cast<double>(anchor) / step));
    while (at(k - 1) >= 0)
        --k;
    while (at(k) < 0)
        ++k;
    // Lines are counted from the sound's beginning, so when the limit is reached it is the tail
    // that goes without.
    for (; at(k) < length && static_cast<int>(lines.size()) < maxLines; ++k)
        lines.push_back(at(k));
    return lines;
}

std::vector<SampleRange> WaveformGridModel::gridSlices(int64_t anchor, int64_t length, double rate,
                                                       double bpm, int division, int maxSlices)
{
    const double step = rate * divisionBeats(division) * 60.0 / bpm;
    std::vector<SampleRange> slices;
    if (!(anchor >= 0 && anchor <= length - 2 && bpm > 0.0 && rate > 0.0 && std::isfinite(step) &&
          step >= 1.0))
        return slices;
    // Slices end at the last frame's index, not at the length. With anchor 0, step 22050 and
    // length 60000 they are 0 to 22050, 22050 to 44100 and 44100 to 59999.
    const int64_t last = length - 1;
    for (int k = 0; k < maxSlices; ++k)
    {
        const auto m = static_cast<int64_t>(std::llround(k * step));
        if (anchor + m >= last)
            break;
        const int64_t start = anchor + m;
        const auto o = static_cast<int64_t>(std::llround((k + 1) * step));
        const int64_t end = o > m ? std::min(last, anchor + o) : start + 1;
        slices.push_back({start, end});
        if (end >= last)
            break;
    }
    return slices;
}

std::vector<SampleRange> WaveformGridModel::transientSlices(std::vector<SampleRange> segments, int64_t length,
                                                            int maxSlices)
{
    // Cut before the slices are made, so the last one kept ends at its own segment's end and not
    // at the start of a dropped one.
    if (segments.size() > static_cast<size_t>(maxSlices))
        segments.resize(static_cast<size_t>(maxSlices));
    std::vector<SampleRange> slices;
    for (size_t k = 0; k < segments.size(); ++k)
    {
        // Stopping at length - 2 leaves room for a slice of one frame. The length must be at least
        // 2, or the clamp's bounds would cross.
        const int64_t start = std::clamp<int64_t>(segments[k].start, 0, length - 2);
        const int64_t next = k + 1 < segments.size() ? segments[k + 1].start : segments[k].end;
        // With length 1000, segments starting at 100 and 400 and the last ending at 1000 give 100
        // to 400 and 400 to 999. A next start that does not lie beyond this one still leaves a
        // slice of one frame.
        const int64_t end = std::max(std::min(next, length - 1), start + 1);
        slices.push_back({start, end});
    }
    return slices;
}

std::vector<SampleRange> WaveformGridModel::transientSegments(const juce::AudioBuffer<float>& audio,
                                                              double rate)
{
    std::vector<SampleRange> ranges;
    try
    {
        const auto regions = detectTransientRegions(audio, TransientSettings{}, rate);
        ranges.reserve(regions.size());
        for (const auto& region : regions)
            ranges.push_back({region.start, region.end});
    }
    catch (const std::bad_alloc&)
    {
        // Ranges gathered before memory ran out are thrown away, so the caller gets the full set
        // or none.
        ranges.clear();
    }
    return ranges;
}
} // namespace ovra::ui::waveform
