#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace ovra
{
// Longest sound a file decode accepts, in seconds and in frames, and the channels kept.
inline constexpr double kFileDecodeMaxSeconds = 600.0;
inline constexpr int64_t kFileDecodeMaxFrames = 115'200'000;
inline constexpr int kFileDecodeMaxChannels = 2;

// The audio of one decode, or the reason there is none.
struct FileDecodeResult
{
    std::unique_ptr<juce::AudioBuffer<float>> buffer; // null on failure
    double rate = 0.0;                                // 0 on failure
    juce::String error;                               // empty on success
};

// Decodes a sound file from disk, streamed, with the first of the formats (in their
// registration order) that reads its contents; MP3 goes to the FFmpeg decoder. The header is
// not trusted (AudioFileGuard): a rate outside the usable range, no channels or no frames, more
// than 64 channels, more than kFileDecodeMaxFrames frames or more than kFileDecodeMaxSeconds
// are refused before anything is allocated for them; no more frames are read than the file's
// bytes hold; at most two channels are read, and an allocation that fails reports "Out of
// memory".
//
// maxSeconds above 0 reads only the start of the file (at least one frame). shouldStop is
// polled between chunks; when it answers true the decode gives up. Any thread; touches
// nothing but its arguments.
FileDecodeResult decodeAudioFile(const juce::AudioFormatManager& formats, const juce::File& file,
                                 double maxSeconds, const std::function<bool()>& shouldStop = {});

// True when a format claims the file's extension (compared without case). Files no format
// claims go to the media decoder.
bool formatsClaimExtension(const juce::AudioFormatManager& formats, const juce::File& file);
} // namespace ovra
