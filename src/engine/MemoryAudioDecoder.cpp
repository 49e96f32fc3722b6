/*
 * Turns the bytes of a sound file into a float buffer and its rate by one of two routes: a reader
 * that passed the header check, read in full by readWhole, or the media decoder. Both routes
 * report failure as text and set the caller's buffer and rate only on success.
 */
#include "engine/MemoryAudioDecoder.h"

#include "library/AudioFileGuard.h"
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

juce::String readWhole(library::CheckedReader& opened, std::unique_ptr<juce::AudioBuffer<float>>& buffer, double& sourceRate)
{
    auto& reader = *opened.reader;
    if (opened.declaredFrames <= 0)
        return "URL audio stream is empty";
    if (reader.numChannels == 0)
        return "Could not read audio from URL stream";

    // The declared length meets the limits; the work is bounded by the frames really there.
    const double rate = opened.sampleRate;
    const int64_t declared = opened.declaredFrames;
    // Exactly 600 s passes the time limit: at 48000 Hz that is 28,800,000 frames, and one more is
    // refused. The separate frame limit applies whatever the rate.
    if (static_cast<double>(declared) / rate > kMemoryDecodeMaxSeconds || declared > library::ffmpeg::kMaxDecodedFrames)
        return lengthLimitText();
    // A header can declare frames that the data does not hold; such a file passes the checks above
    // and stops here.
    if (opened.frames <= 0)
        return "URL audio stream is empty";

    const int channels = opened.channels;
    const int samples = static_cast<int>(opened.frames);
    std::unique_ptr<juce::AudioBuffer<float>> decoded;
    try
    {
        decoded = std::make_unique<juce::AudioBuffer<float>>(channels, samples);
    }
    catch (const std::bad_alloc&)
    {
        return "Out of memory";
    }

    // A new AudioBuffer holds uninitialised samples, so whatever the reader leaves unwritten must
    // already be silence.
    decoded->clear();
    reader.read(decoded.get(), 0, samples, 0, true, channels > 1);
    buffer = std::move(decoded);
    sourceRate = rate;
    return {};
}

juce::String decodeWithMediaDecoder(juce::MemoryBlock&& bytes, std::unique_ptr<juce::AudioBuffer<float>>& buffer,
                                    double& sourceRate)
{
    auto result = library::ffmpeg::decodeMemory(std::move(bytes), kMemoryDecodeMaxChannels, kMemoryDecodeMaxSeconds);
    if (result.ok && result.buffer != nullptr)
    {
        buffer = std::move(result.buffer);
        sourceRate = result.sampleRate;
        return {};
    }
    // An ok result without a buffer also ends here. The fallback text matters because an empty
    // return would tell the caller that decoding succeeded.
    return result.error.isNotEmpty() ? result.error : juce::String("Video decode failed");
}
} // namespace

juce::String decodeAudioFromMemory(juce::MemoryBlock&& bytes, const juce::String& nameHint,
                                   bool useMediaDecoder, const juce::AudioFormatManager& formats,
                                   std::unique_ptr<juce::AudioBuffer<float>>& buffer, double& sourceRate)
{
    if (useMediaDecoder)
        return decodeWithMediaDecoder(std::move(bytes), buffer, sourceRate);

    // The stream reads the bytes in place; the reader that opens takes the stream with it.
    auto opened = library::openCheckedReader(
        formats, std::make_unique<juce::MemoryInputStream>(bytes.getData(), bytes.getSize(), false),
        kMemoryDecodeMaxChannels);
    // A refusal is final: the bytes do not go on to the media decoder, even if they look like MP3.
    if (opened.status == library::CheckedReader::Status::refused)
        return opened.error;
    if (opened.status == library::CheckedReader::Status::opened)
        return readWhole(opened, buffer, sourceRate);
    // MP3 is decoded by the media decoder, never by the framework's MP3 reader.
    if (library::isMp3Audio(opened.facts, nameHint) && !bytes.isEmpty())
        return decodeWithMediaDecoder(std::move(bytes), buffer, sourceRate);
    return "Could not read audio from URL stream";
}
} // namespace ovra
