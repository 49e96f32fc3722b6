#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace ovra
{

// The live sampler's recording buffer. The audio side writes input behind the recorded part
// while the state is Recording; the message thread moves the state by compare-and-swap and
// takes the recorded part out once the recording has stopped.
struct CaptureBuffer
{
    enum State : int32_t
    {
        idle = 0,
        recording = 1,
        takeReady = 2,
    };

    static constexpr double defaultSeconds = 60.0;

    juce::AudioBuffer<float> buffer;
    std::atomic<int32_t> state{idle};
    // Atomic because the audio side appends while the message thread may already read it
    // (a stop races the last input block); the state word orders everything else.
    std::atomic<int32_t> recordedLength{0};
    double sampleRate = 0.0;
    int32_t channelCount = 0;
    int32_t capacity = 0;
    bool prepared = false;

    // Sizes the buffer for seconds at the rate with 1 or 2 channels (re-allocating only when
    // capacity or channel count change), clears it (once: a new allocation comes zeroed) and
    // returns to idle with nothing recorded.
    void prepare(int channels, double rate, double seconds);

    // A new buffer with the recorded part: channelCount x recordedLength samples, or an empty
    // buffer (no channels, no samples) when nothing was recorded. The capture is unchanged.
    juce::AudioBuffer<float> takeRecorded() const;

    // Copies up to the capture's channel count of the given channels behind the recorded part,
    // never beyond the capacity, and returns the number of samples appended; a capture channel
    // without a given channel (or with a null one) records silence. Audio thread, real time
    // safe; does nothing unless prepared and recording.
    int appendWhileRecording(const float* const* channels, int numChannels, int numSamples);
};

} // namespace ovra
