#include "engine/MemoryAudioDecoder.h"

#include "library/MediaDecoder.h"

#include <cmath>
#include <new>

namespace ovra
{
namespace
{
juce::String lengthLimitText()
{
    return "Sample exceeds " + juce::String(static_cast<int>(kMemoryDecodeMaxSeconds)) + "s limit";
}

juce::String readWhole(juce::AudioFormatReader& reader, std::unique_ptr<juce::AudioBuffer<float>>& buffer,
                       double& sourceRate)
{
    const int64_t length = reader.lengthInSamples;
    if (length <= 0)
        return "URL audio stream is empty";

    const double rate = reader.sampleRate;
    if (!std::isfinite(rate) || rate <= 0.0)
        return "Unknown sample rate";
    if (reader.numChannels == 0)
        return "Could not read audio from URL stream";
    if (static_cast<double>(length) / rate > kMemoryDecodeMaxSeconds || length > ffmpeg::kMaxDecodedFrames)
        return lengthLimitText();

    const int channels =
        static_cast<int>(std::min<unsigned int>(reader.numChannels, kMemoryDecodeMaxChannels));
    const int samples = static_cast<int>(length);
    std::unique_ptr<juce::AudioBuffer<float>> decoded;
    try
    {
        decoded = std::make_unique<juce::AudioBuffer<float>>(channels, samples);
    }
    catch (const std::bad_alloc&)
    {
        return "Out of memory";
    }

    decoded->clear();
    reader.read(decoded.get(), 0, samples, 0, true, channels > 1);
    buffer = std::move(decoded);
    sourceRate = rate;
    return {};
}
} // namespace

juce::String decodeAudioFromMemory(juce::MemoryBlock&& bytes, const juce::String& nameHint,
                                   bool useMediaDecoder, const juce::AudioFormatManager& formats,
                                   std::unique_ptr<juce::AudioBuffer<float>>& buffer, double& sourceRate)
{
    juce::ignoreUnused(nameHint);

    if (useMediaDecoder)
    {
        auto result =
            ffmpeg::decodeMemory(std::move(bytes), kMemoryDecodeMaxChannels, kMemoryDecodeMaxSeconds);
        if (result.ok && result.buffer != nullptr)
        {
            buffer = std::move(result.buffer);
            sourceRate = result.sampleRate;
            return {};
        }
        return result.error.isNotEmpty() ? result.error : juce::String("Video decode failed");
    }

    for (int index = 0; index < formats.getNumKnownFormats(); ++index)
    {
        auto* format = formats.getKnownFormat(index);
        if (format == nullptr)
            continue;

        // A fresh stream over the same bytes for every format, so each one starts at the
        // beginning; the reader that opens takes its stream with it.
        auto* stream = new juce::MemoryInputStream(bytes.getData(), bytes.getSize(), false);
        std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(stream, true));
        if (reader == nullptr)
            continue;
        return readWhole(*reader, buffer, sourceRate);
    }
    return "Could not read audio from URL stream";
}
} // namespace ovra
