#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace ovra::library
{
// Reads a whole sound file for the library's analysis and thumbnails: through the sound file
// guard (openCheckedReader) for the framework's formats, through the media decoder for MP3,
// within the library's limits: a usable rate, 1 to 300000000 frames, 1 to 512 channels, at most
// 300000000 samples in all and at most 600 seconds. Only regular files are read (a named pipe
// would block the reader for ever); media containers are not sounds of the library.
struct LibrarySound
{
    enum class Status
    {
        read,    // buffer holds the whole sound
        failed,  // missing, unreadable, refused or over a limit
        stopped, // the caller asked to stop while reading
    };

    Status status = Status::failed;
    std::unique_ptr<juce::AudioBuffer<float>> buffer;
    double sampleRate = 0.0;
};

inline constexpr double kLibraryMaxSeconds = 600.0;
inline constexpr int64_t kLibraryMaxSamples = 300'000'000;
inline constexpr int kLibraryMaxChannels = 512;

// shouldStop is asked between chunks of the read; when it answers true the read ends with
// Status::stopped. A failed allocation throws std::bad_alloc to the caller.
LibrarySound readLibrarySound(const juce::AudioFormatManager& formats, const juce::String& path,
                              const std::function<bool()>& shouldStop);

// The formats the library reads: the framework's basic set (its MP3 reader is never used; MP3
// goes to the media decoder).
void registerLibraryFormats(juce::AudioFormatManager& formats);
} // namespace ovra::library
