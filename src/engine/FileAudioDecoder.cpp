/*
 * Decodes a sound file into a float buffer, or returns a result with no buffer and a text that
 * says why. A checked reader is opened first; if no format recognises the contents, MP3 is passed
 * to the media decoder and other files end in an error. For a recognised file the declared length
 * is held against the limits, then the buffer is allocated and filled in chunks, with a chance to
 * cancel before each. A separate helper tells callers whether a registered format claims a file's
 * extension.
 */
#include "engine/FileAudioDecoder.h"

#include "library/AudioFileGuard.h"
#include "library/MediaDecoder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ovra
{
namespace
{
// 65536 frames, which also sets how often a cancel is noticed: ten seconds at 44100 Hz are 441000
// frames, so seven chunks and seven polls.
constexpr int readChunkFrames = 1 << 16;

FileDecodeResult failure(const juce::String& text)
{
    FileDecodeResult result;
    result.error = text;
    return result;
}

// MP3 goes to the media decoder; "at most maxSeconds" keeps only the start of what it gives.
// A WAV whose samples are coded in a way no reader here takes, by the name users know it by;
// empty for the codings that are read (PCM, float, extensible) and for other files.
juce::String unreadWavCoding(const library::AudioHeaderFacts& facts)
{
    if (facts.kind != library::AudioHeaderFacts::Kind::wav)
        return {};
    switch (facts.wavFormatTag)
    {
    // An empty answer means that the coding is not what stopped the file from being read, so the
    // caller falls back to its general message.
    case 0:
    case 1:
    case 3:
    case 0xFFFE:
        return {};
    case 2: return "MS ADPCM";
    case 6: return "A-law";
    case 7: return "u-law";
    case 0x11: return "IMA ADPCM";
    case 0x31: return "GSM 6.10";
    case 0x55: return "MP3";
    default: return "format " + juce::String(facts.wavFormatTag);
    }
}

FileDecodeResult decodeWithMediaDecoder(const juce::File& file, double maxSeconds)
{
    auto decoded = library::ffmpeg::decodeFile(file.getFullPathName(), kFileDecodeMaxChannels, kFileDecodeMaxSeconds);
    if (!decoded.ok || decoded.buffer == nullptr)
        return failure(decoded.error.isNotEmpty() ? decoded.error : juce::String("Could not read audio file"));
    if (maxSeconds > 0.0)
    {
        // Half a second at 44100 Hz keeps 22050 frames, and a tiny time above zero still keeps
        // one. The cut comes after the decode, so it shortens the result and not the work.
        const auto wanted = std::max<int64_t>(1, std::llround(maxSeconds * decoded.sampleRate));
        if (wanted < decoded.buffer->getNumSamples())
            decoded.buffer->setSize(decoded.buffer->getNumChannels(), static_cast<int>(wanted), true, false, true);
    }
    FileDecodeResult result;
    result.buffer = std::move(decoded.buffer);
    result.rate = decoded.sampleRate;
    return result;
}
} // namespace

FileDecodeResult decodeAudioFile(const juce::AudioFormatManager& formats, const juce::File& file,
                                 double maxSeconds, const std::function<bool()>& shouldStop)
{
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
        return failure("File not found");

    auto opened = library::openCheckedReader(formats, std::make_unique<juce::FileInputStream>(file), kFileDecodeMaxChannels);
    if (opened.status == library::CheckedReader::Status::refused)
        return failure(opened.error);
    if (opened.status == library::CheckedReader::Status::unrecognised)
    {
        // Reached when no registered format took the contents. MP3 is tested before the WAV
        // codings, so a file that counts as MP3 is decoded instead of being refused by its format
        // tag.
        if (library::isMp3Audio(opened.facts, file.getFileName()))
            return decodeWithMediaDecoder(file, maxSeconds);
        if (const auto coding = unreadWavCoding(opened.facts); coding.isNotEmpty())
            return failure("Could not read " + file.getFileName() + ": its samples are " + coding +
                           " coded, which is not read here; convert it to a PCM WAV");
        return failure("Could not read audio file");
    }
    auto& reader = opened.reader;
    if (reader->numChannels == 0 || opened.declaredFrames <= 0)
        return failure("Audio file is empty");

    const double rate = opened.sampleRate;

    // The declared length meets the limits; the work is bounded by the frames really there.
    const int64_t declared = opened.declaredFrames;
    // Both limits are needed. They meet at 192000 Hz, where 600 seconds are exactly 115200000
    // frames: below that rate the seconds run out first, above it the frames do.
    if (declared > kFileDecodeMaxFrames || static_cast<double>(declared) / rate > kFileDecodeMaxSeconds)
        return failure("Sample exceeds 600s limit");
    int64_t length = opened.frames;
    if (length <= 0)
        return failure("Audio file is empty");

    if (maxSeconds > 0.0)
        length = std::min(length, std::max<int64_t>(1, std::llround(maxSeconds * rate)));

    const int channels = opened.channels;
    const int frames = static_cast<int>(length);

    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    try
    {
        // At the frame limit two channels of floats take about 920 MB, so a failed allocation is
        // an expected outcome and becomes an ordinary error result.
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
        // The new buffer's memory is not zeroed, so a chunk that fails to read has to be cleared
        // or it would play as noise. The loop then goes on to the next chunk.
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
    // Both sides lose their leading dot before they are compared, so ".WAV" on the file matches a
    // format that lists either ".wav" or "wav".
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
