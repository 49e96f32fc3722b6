/*
 * Builds new buffers for replacing a stretch of audio and for fitting a clip to another channel
 * count and rate. Each operation has a length function using the same arithmetic, so a caller can
 * learn the result's size without allocating it. Lengths are kept in 64 bits and checked against
 * maxSpliceFrames before they are narrowed to int. Running out of memory is caught and reported as
 * no result.
 */
#include "padedit/BufferSplice.h"

#include "dsp/SampleRateConversion.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra
{
namespace
{
// A buffer can report samples while having no channels; counting it as empty keeps later channel
// lookups from running on nothing.
int64_t usableLength(const juce::AudioBuffer<float>& buffer)
{
    return buffer.getNumChannels() > 0 ? buffer.getNumSamples() : 0;
}

bool ratesMatch(double a, double b)
{
    return std::abs(a - b) < 0.1;
}

juce::AudioBuffer<float> withChannelCount(const juce::AudioBuffer<float>& input, int channels)
{
    const int inputChannels = input.getNumChannels();
    const int n = input.getNumSamples();
    juce::AudioBuffer<float> output(channels, n);
    // A newly sized AudioBuffer holds undefined samples, so it is cleared before the early return
    // can hand it out.
    output.clear();
    if (input.hasBeenCleared() || n == 0)
        return output;
    if (channels == inputChannels)
    {
        for (int c = 0; c < channels; ++c)
            output.copyFrom(c, 0, input, c, 0, n);
        return output;
    }
    if (channels == 1)
    {
        // Scaling by the channel count makes the sum an average: two channels at 0.8 and 0.4 give
        // 0.6. The caller has already returned for a clip without channels, so this does not
        // divide by zero.
        const float scale = 1.0f / static_cast<float>(inputChannels);
        for (int c = 0; c < inputChannels; ++c)
            output.addFrom(0, 0, input, c, 0, n, scale);
        return output;
    }
    // Channels repeat in turn: from two to five channels the sources are 0, 1, 0, 1, 0.
    for (int c = 0; c < channels; ++c)
        output.copyFrom(c, 0, input, c % inputChannels, 0, n);
    return output;
}

// The audio at the target rate, exactly length samples long; nothing when a conversion failed.
std::optional<juce::AudioBuffer<float>> withRate(const juce::AudioBuffer<float>& input, double fromRate,
                                                 double toRate, int length)
{
    const int channels = input.getNumChannels();
    juce::AudioBuffer<float> output(channels, length);
    output.clear();
    if (input.hasBeenCleared())
        return output;
    if (ratesMatch(fromRate, toRate))
    {
        for (int c = 0; c < channels; ++c)
            output.copyFrom(c, 0, input, c, 0, std::min(length, input.getNumSamples()));
        return output;
    }
    const auto converted = fromRate > toRate ? downsampleToMachineRate(input, fromRate, toRate)
                                             : resampleBuffer(input, fromRate, toRate);
    if (converted == nullptr)
        return std::nullopt;
    // The converter's length may differ from the requested one. Extra samples are dropped and a
    // shortfall stays silent from the clear above, so the result still matches conformedLength.
    const int count = std::min(length, converted->getNumSamples());
    for (int c = 0; c < std::min(channels, converted->getNumChannels()); ++c)
        output.copyFrom(c, 0, *converted, c, 0, count);
    return output;
}
} // namespace

int64_t splicedLength(const juce::AudioBuffer<float>& source, int64_t from, int64_t to,
                      const juce::AudioBuffer<float>& insert)
{
    const int64_t n = usableLength(source);
    const int64_t first = std::clamp<int64_t>(from, 0, n);
    // The lower bound is first, not 0, so a range with to before from removes nothing and becomes
    // a plain insertion at from.
    const int64_t resume = std::clamp<int64_t>(to, first, n);
    return first + usableLength(insert) + (n - resume);
}

std::optional<juce::AudioBuffer<float>> spliceBuffer(const juce::AudioBuffer<float>& source, int64_t from,
                                                     int64_t to, const juce::AudioBuffer<float>& insert)
{
    const int64_t n = usableLength(source);
    const int64_t first = std::clamp<int64_t>(from, 0, n);
    const int64_t resume = std::clamp<int64_t>(to, first, n);
    const int64_t inserted = usableLength(insert);
    // Head, insert and tail: 100 source samples with 20 to 50 replaced by 10 give 20 + 10 + 50 =
    // 80.
    const int64_t length = first + inserted + (n - resume);
    if (length >= maxSpliceFrames)
        return std::nullopt;

    const int sourceChannels = source.getNumChannels();
    const int channels = std::max(sourceChannels, 1);
    try
    {
        juce::AudioBuffer<float> result(channels, static_cast<int>(length));
        // Cleared up front, so parts skipped below because their buffer is marked clear come out
        // silent.
        result.clear();
        const auto f = static_cast<int>(first);
        const auto r = static_cast<int>(resume);
        const auto m = static_cast<int>(inserted);
        for (int c = 0; c < channels; ++c)
        {
            if (n > 0 && !source.hasBeenCleared())
            {
                // A source without channels still gets one result channel; n is 0 then, so this
                // index is not computed from a count of zero.
                const int s = std::min(c, sourceChannels - 1);
                if (f > 0)
                    result.copyFrom(c, 0, source, s, 0, f);
                // The tail begins right after the insert. In the example of 100 samples, 50 of
                // them are copied from 50 to position 30.
                if (n - r > 0)
                    result.copyFrom(c, f + m, source, s, r, static_cast<int>(n - r));
            }
            // An insert with fewer channels repeats them in turn; surplus insert channels are left
            // out, not mixed in.
            if (m > 0 && !insert.hasBeenCleared())
                result.copyFrom(c, f, insert, c % insert.getNumChannels(), 0, m);
        }
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
}

int64_t conformedLength(const juce::AudioBuffer<float>& clip, double clipRate, double targetRate)
{
    // The negated comparisons refuse NaN too, since any comparison with it is false.
    if (!(clipRate > 0.0) || !(targetRate > 0.0) || !std::isfinite(clipRate) || !std::isfinite(targetRate))
        return -1;
    const int64_t length = usableLength(clip);
    if (length == 0)
        return 0;
    if (ratesMatch(clipRate, targetRate))
        return length;
    // Rounded to the nearest sample, with at least one for a clip that has audio: 1000 samples
    // from 48000 to 44100 give 918.75, so 919.
    return std::max<int64_t>(
        1, static_cast<int64_t>(std::llround(static_cast<double>(length) * targetRate / clipRate)));
}

std::optional<juce::AudioBuffer<float>> conformClipBuffer(const juce::AudioBuffer<float>& clip, int targetChannels,
                                                          double clipRate, double targetRate)
{
    const int64_t length = conformedLength(clip, clipRate, targetRate);
    if (length < 0 || length >= maxSpliceFrames)
        return std::nullopt;
    const int channels = std::max(targetChannels, 1);
    try
    {
        // Returns before the channel helpers run, as they divide by the clip's channel count or
        // take a remainder with it.
        if (length == 0)
            return juce::AudioBuffer<float>(channels, 0);
        const auto n = static_cast<int>(length);
        // Rate conversion runs on the smaller channel count. Going from one channel to two
        // converts once and then copies; going from two to one mixes first and converts the mix.
        if (clip.getNumChannels() < channels)
        {
            auto converted = withRate(clip, clipRate, targetRate, n);
            if (!converted)
                return std::nullopt;
            return withChannelCount(*converted, channels);
        }
        return withRate(withChannelCount(clip, channels), clipRate, targetRate, n);
    }
    catch (const std::bad_alloc&)
    {
        return std::nullopt;
    }
}
} // namespace ovra
