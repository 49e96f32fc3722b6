#include "dsp/CaptureBuffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ovra
{

void CaptureBuffer::prepare(int channels, double rate, double seconds)
{
    sampleRate = rate;
    const int32_t newChannels = channels < 2 ? 1 : 2;

    // Guard the truncation: a negative, huge or non-finite request gives an empty capture
    // rather than an out-of-range size.
    const double requested = seconds * rate;
    int32_t newCapacity = 0;
    if (std::isfinite(requested) && requested > 0.0)
        newCapacity = static_cast<int32_t>(
            std::min(requested, static_cast<double>(std::numeric_limits<int32_t>::max() / 2)));

    // Cleared once: a new allocation comes zeroed from the system (a minute of audio is tens
    // of megabytes, which are not touched here), a kept one is cleared.
    if (newCapacity != capacity || newChannels != channelCount)
        buffer.setSize(newChannels, newCapacity, false, true, false);
    else
        buffer.clear();
    capacity = newCapacity;
    channelCount = newChannels;

    recordedLength.store(0);
    state.store(idle);
    prepared = true;
}

juce::AudioBuffer<float> CaptureBuffer::takeRecorded() const
{
    const int length = std::clamp(recordedLength.load(), 0, capacity);
    if (length == 0)
        return {};

    juce::AudioBuffer<float> take(channelCount, length);
    for (int ch = 0; ch < channelCount; ++ch)
        take.copyFrom(ch, 0, buffer, ch, 0, length);
    return take;
}

int CaptureBuffer::appendWhileRecording(const float* const* channels, int numChannels, int numSamples)
{
    if (!prepared || state.load() != recording || numSamples <= 0 || channels == nullptr)
        return 0;

    const int32_t start = recordedLength.load();
    const int toCopy = std::min(numSamples, capacity - start);
    if (toCopy <= 0)
        return 0;

    // Every channel of the appended span is written: the buffer is not cleared beforehand,
    // so a channel without input gets silence here.
    for (int ch = 0; ch < channelCount; ++ch)
    {
        if (ch < numChannels && channels[ch] != nullptr)
            buffer.copyFrom(ch, start, channels[ch], toCopy);
        else
            juce::FloatVectorOperations::clear(buffer.getWritePointer(ch, start), toCopy);
    }

    recordedLength.store(start + toCopy);
    return toCopy;
}

} // namespace ovra
