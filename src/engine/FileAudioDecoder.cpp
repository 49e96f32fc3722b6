#include "engine/FileAudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra
{
namespace
{
constexpr int readChunkFrames = 1 << 16;

FileDecodeResult failure(const juce::String& text)
{
    FileDecodeResult result;
    result.error = text;
    return result;
}

std::unique_ptr<juce::AudioFormatReader> openReader(const juce::AudioFormatManager& formats,
                                                    const juce::File& file)
{
    std::unique_ptr<juce::FileInputStream> stream(new juce::FileInputStream(file));
    if (stream->failedToOpen())
        return nullptr;

    for (int index = 0; index < formats.getNumKnownFormats(); ++index)
    {
        auto* format = formats.getKnownFormat(index);
        if (format == nullptr)
            continue;
        // A format that cannot read the stream leaves it with us; the next one gets it back at
        // its start.
        std::unique_ptr<juce::AudioFormatReader> reader(format->createReaderFor(stream.get(), false));
        if (reader != nullptr)
        {
            stream.release(); // the reader owns it now
            return reader;
        }
        if (!stream->setPosition(0))
            return nullptr;
    }
    return nullptr;
}
} // namespace

FileDecodeResult decodeAudioFile(const juce::AudioFormatManager& formats, const juce::File& file,
                                 double maxSeconds, const std::function<bool()>& shouldStop)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return failure("File not found");

    auto reader = openReader(formats, file);
    if (reader == nullptr)
        return failure("Could not read audio file");
    if (reader->numChannels == 0 || reader->lengthInSamples <= 0)
        return failure("Audio file is empty");

    const double rate = reader->sampleRate;
    if (!std::isfinite(rate) || rate <= 0.0)
        return failure("Unknown sample rate");

    int64_t length = reader->lengthInSamples;
    if (length > kFileDecodeMaxFrames || static_cast<double>(length) / rate > kFileDecodeMaxSeconds)
        return failure("Sample exceeds 600s limit");

    if (maxSeconds > 0.0)
        length = std::min(length, std::max<int64_t>(1, std::llround(maxSeconds * rate)));

    const int channels =
        static_cast<int>(std::min<unsigned int>(reader->numChannels, kFileDecodeMaxChannels));
    const int frames = static_cast<int>(length);

    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    try
    {
        buffer = std::make_unique<juce::AudioBuffer<float>>(channels, frames);
    }
    catch (const std::bad_alloc&)
    {
        return failure("Out of memory");
    }

    for (int done = 0; done < frames;)
    {
        if (shouldStop && shouldStop())
            return failure("Cancelled");
        const int count = std::min(readChunkFrames, frames - done);
        if (!reader->read(buffer.get(), done, count, done, true, true))
            buffer->clear(done, count); // a short file reads as silence past its real end
        done += count;
    }

    FileDecodeResult result;
    result.buffer = std::move(buffer);
    result.rate = rate;
    return result;
}

bool formatsClaimExtension(const juce::AudioFormatManager& formats, const juce::File& file)
{
    const auto extension = file.getFileExtension().fromFirstOccurrenceOf(".", false, false);
    if (extension.isEmpty())
        return false;
    for (int index = 0; index < formats.getNumKnownFormats(); ++index)
        if (auto* format = formats.getKnownFormat(index))
            for (const auto& claimed : format->getFileExtensions())
                if (claimed.trimCharactersAtStart(".").equalsIgnoreCase(extension))
                    return true;
    return false;
}
} // namespace ovra
