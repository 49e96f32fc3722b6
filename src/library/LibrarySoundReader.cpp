/*
 * Loads one sound file whole into a float buffer, or reports why there is none. The path is
 * checked first, then the stream goes to the checked reader; a file that reader does not recognise
 * gets a second chance as MP3 through the media decoder. Both routes apply the same limits, and a
 * result carries a buffer only when its status is read.
 */
#include "library/LibrarySoundReader.h"

#include "library/AudioFileGuard.h"
#include "library/AudioFileTypes.h"
#include "library/MediaDecoder.h"

#include <sys/stat.h>

#include <algorithm>

namespace ovra::library
{
namespace
{
constexpr int kReadChunkFrames = 1 << 16;

bool isRegularFile(const juce::String& path)
{
    struct stat info
    {
    };
    return path.isNotEmpty() && ::stat(path.toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

// A NaN rate fails the first comparison, and the division comes after the rate is known to be
// positive. The product cannot overflow int64_t, since its factors are already at most 300000000
// and 512. One channel of 48000000 frames at 48000 Hz passes the sample limit but lasts 1000
// seconds, so it is refused.
bool withinLimits(double rate, int64_t frames, int64_t channels)
{
    return rate > 0.0 && rate < 10000000.0 && frames >= 1 && frames <= kLibraryMaxSamples && channels >= 1 &&
           channels <= kLibraryMaxChannels && frames * channels <= kLibraryMaxSamples &&
           static_cast<double>(frames) / rate <= kLibraryMaxSeconds;
}

LibrarySound readMp3(const juce::String& path)
{
    LibrarySound sound;
    auto decoded = ffmpeg::decodeFile(path, kMaxAudioFileChannels, kLibraryMaxSeconds);
    if (!decoded.ok || decoded.buffer == nullptr ||
        !withinLimits(decoded.sampleRate, decoded.buffer->getNumSamples(), decoded.buffer->getNumChannels()))
        return sound;
    sound.status = LibrarySound::Status::read;
    sound.buffer = std::move(decoded.buffer);
    sound.sampleRate = decoded.sampleRate;
    return sound;
}
} // namespace

void registerLibraryFormats(juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
}

LibrarySound readLibrarySound(const juce::AudioFormatManager& formats, const juce::String& path,
                              const std::function<bool()>& shouldStop)
{
    LibrarySound sound;
    if (!isRegularFile(path) || isMediaContainerFile(path))
        return sound;
    const juce::File file(path);
    auto stream = std::make_unique<juce::FileInputStream>(file);
    if (stream->failedToOpen())
        return sound;

    auto opened = openCheckedReader(formats, std::move(stream), kMaxAudioFileChannels);
    if (opened.status == CheckedReader::Status::unrecognised)
    {
        // Only an unrecognised stream comes here; one refused for another reason fails below
        // without trying the decoder.
        if (isMp3Audio(opened.facts, file.getFileName()))
            return readMp3(path);
        return sound;
    }
    if (opened.status != CheckedReader::Status::opened)
        return sound;

    // The declared length meets the limits; the frames read are those really in the file.
    const auto& reader = *opened.reader;
    if (!withinLimits(opened.sampleRate, opened.declaredFrames, reader.numChannels) || opened.frames < 1)
        return sound;
    const int channels = opened.channels;
    const int frames = static_cast<int>(opened.frames);
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(channels, frames);
    // 150000 frames are read as 65536, 65536 and 18928, with shouldStop asked before each chunk.
    for (int done = 0; done < frames;)
    {
        if (shouldStop && shouldStop())
        {
            sound.status = LibrarySound::Status::stopped;
            return sound;
        }
        const int count = std::min(kReadChunkFrames, frames - done);
        if (!opened.reader->read(buffer.get(), done, count, done, true, true))
            return sound;
        done += count;
    }
    sound.status = LibrarySound::Status::read;
    // Handed over only after the last chunk, so a stopped or failed read never exposes a partly
    // filled buffer.
    sound.buffer = std::move(buffer);
    sound.sampleRate = opened.sampleRate;
    return sound;
}
} // namespace ovra::library
