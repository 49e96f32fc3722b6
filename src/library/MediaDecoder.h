#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

struct AVFormatContext;

namespace ovra::library::ffmpeg
{
// The audio of one decode, or the reason there is none. The caller owns the buffer.
struct DecodeResult
{
    std::unique_ptr<juce::AudioBuffer<float>> buffer; // empty on failure
    double sampleRate = 0.0;                          // the stream's own rate
    int numChannels = 0;                              // channels of buffer
    bool ok = false;                                  // true only when buffer holds audio
    juce::String error;                               // empty on success
};

// Longest decode in frames whatever the caller allows: 600 s at 192 kHz. A stream that
// declares or turns out to be longer is refused before its audio is allocated.
inline constexpr int64_t kMaxDecodedFrames = 115'200'000;

// Decodes the best audio stream of a media container (video files and the like) to float at
// the stream's own sample rate. Only the sample format and the channel layout are converted:
// at most min(maxChannels, 8) channels (at least 1) come out, more are mixed down. Audio longer
// than maxSeconds fails with "Sample exceeds Ns limit".
DecodeResult decodeFile(const juce::String& path, int maxChannels, double maxSeconds);

// The same, from the bytes of a whole file. The block is taken over (left empty) unless it is
// empty, which fails with "Empty container buffer".
DecodeResult decodeMemory(juce::MemoryBlock&& bytes, int maxChannels, double maxSeconds);

// The decode shared by the two above, for a context already opened with avformat_open_input.
// The caller keeps and closes the context.
DecodeResult decodeOpenedInput(AVFormatContext* context, int maxChannels, double maxSeconds);

// The user's text for an FFmpeg error code met while opening or reading.
juce::String errorText(int code);
} // namespace ovra::library::ffmpeg
